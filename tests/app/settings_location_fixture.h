#pragma once

#include "app/settings_location.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// An application directory holding installed defaults that differ from the built-in ones, so that a copy
// shows in the bytes.
class SettingsLocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir));
        writeFile(appDir + "/menu.dd", "#FALSE#\r\n");
        writeFile(appDir + "/caps.dd", "#TRUE#\r\n");
        writeFile(appDir + "/shift.dd", " #TRUE#\n");
    }

    QTemporaryDir root;
    QString appDir = root.filePath("lib/glyphward");
    QString userDir = root.filePath("config/glyphward");
};
