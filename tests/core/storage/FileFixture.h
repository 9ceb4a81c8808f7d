#pragma once
// A temporary folder for the storage tests, with small helpers to write and read files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FileFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& rel) const { return dir.filePath(rel); }

    QString write(const QString& rel, const QByteArray& bytes) const
    {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        f.write(bytes);
        return p;
    }

    QByteArray read(const QString& rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
