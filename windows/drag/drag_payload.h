#pragma once

#include "keypad/secret_text.h"

#include <QMimeData>
#include <vector>

// The data of one drag of the password. Every copy of the password that leaves it is one it made itself:
// secretCopy() for our own X11 selection answers, a QByteArray from retrieveData() for the toolkit (the OLE
// data object on Windows). It keeps a reference to each such array and overwrites them all, together with its
// own text, when it is wiped or deleted.
//
// It also carries whether the password was actually handed to the drop target: a target that reports a move
// without having received it must not make the field empty itself.
class DragPayload : public QMimeData
{
    Q_OBJECT

public:
    explicit DragPayload(SecretText text);
    ~DragPayload() override;

    // A copy of the password for one requestor. Empty once wiped. Counts as no hand-over by itself: whoever
    // serves the copy knows whether it reached the drop target (markHandedOver).
    SecretText secretCopy() const;
    void markHandedOver();
    bool handedOver() const { return m_handedOver; }

    // Forgets the password and overwrites every copy given out; nothing is handed out afterwards.
    void wipe() noexcept;
    bool wiped() const { return m_wiped; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    static const QString& textFormat();
    static const QString& utf8TextFormat();
    static const QString& secretHintFormat();
    static const QByteArray& secretHintValue();

signals:
    // The password reached the drop target, for the first time.
    void firstHandedOver();
    // The payload can hand out nothing more: wiped, or being deleted. Raised once.
    void ended();

protected:
    // Asked by the toolkit on the target's behalf (OLE: only the drop target can ask), so it counts as handed
    // over.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    SecretText m_text;
    mutable std::vector<QByteArray> m_handedOut;
    bool m_handedOver = false;
    bool m_wiped = false;
};
