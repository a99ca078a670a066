#pragma once

#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "tests/support/TempCurrentDir.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const std::optional<QString> &text, std::ostream *out)
{
    if (text)
        PrintTo(*text, out);
    else
        *out << "nullopt";
}

// Each test runs in a fresh temporary current folder, with the application-support folder
// (and so the shared preference file) at "<current>/support" and the data root chosen anew.
class StorageTest : public ::testing::Test
{
protected:
    StorageTest()
    {
        pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
        PreferenceStore::resetShared();
        pathUtils::initDataPath();
    }

    ~StorageTest() override
    {
        PreferenceStore::resetShared();
        pathUtils::setApplicationSupportDirectory(QString());
    }

    QString supportFolder() const { return current.filePath(QStringLiteral("support")); }
    QString preferenceFile() const { return PreferenceStore::fileIn(supportFolder()); }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The file decoded as a JSON object; a discarded value when it is not one.
    static nlohmann::json readJson(const QString &path)
    {
        const QByteArray bytes = readBytes(path);
        nlohmann::json value = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        return value.is_object() ? value : nlohmann::json(nlohmann::json::value_t::discarded);
    }

    TempCurrentDir current;
};
