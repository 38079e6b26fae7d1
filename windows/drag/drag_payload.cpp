#include "windows/drag/drag_payload.h"

#include "windows/drag/drag_server.h"

#include <utility>

DragPayload::DragPayload(SecretText text) : m_text(std::move(text)) {}

DragPayload::~DragPayload()
{
    wipe();
}

SecretText DragPayload::secretCopy() const
{
    if (m_wiped) {
        return {};
    }
    return m_text;
}

void DragPayload::wipe() noexcept
{
    m_text.clear();
    for (const QByteArray& copy : m_handedOut) {
        // Through the shared buffer, which Qt may still reference; detaching would wipe a copy instead.
        wipeMemory(const_cast<char*>(copy.constData()), static_cast<std::size_t>(copy.size()));
    }
    m_handedOut.clear();
    if (!m_wiped) {
        m_wiped = true;
        emit ended();
    }
}

QStringList DragPayload::formats() const
{
    return offeredTextFormats() << secretHintFormat();
}

bool DragPayload::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

const QString& DragPayload::textFormat()
{
    static const QString format = QStringLiteral("text/plain");
    return format;
}

const QString& DragPayload::utf8TextFormat()
{
    static const QString format = QStringLiteral("text/plain;charset=utf-8");
    return format;
}

// Tells clipboard managers that watch transfers, and password managers, that the text is a secret to leave
// alone: not to be kept in a history nor shown.
const QString& DragPayload::secretHintFormat()
{
    static const QString format = QStringLiteral("x-kde-passwordManagerHint");
    return format;
}

const QByteArray& DragPayload::secretHintValue()
{
    static const QByteArray value = QByteArrayLiteral("secret");
    return value;
}

QVariant DragPayload::retrieveData(const QString& mimeType, QMetaType) const
{
    if (mimeType == secretHintFormat()) {
        return secretHintValue();
    }
    if (!hasFormat(mimeType) || m_wiped || m_text.empty()) {
        return {};
    }
    QByteArray copy(m_text.data(), static_cast<qsizetype>(m_text.size()));
    m_handedOut.push_back(copy);
    const_cast<DragPayload*>(this)->markHandedOver();
    return copy;
}

void DragPayload::markHandedOver()
{
    if (!m_handedOver) {
        m_handedOver = true;
        emit firstHandedOver();
    }
}
