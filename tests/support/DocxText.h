#pragma once
// Reading back a .docx the report wrote: its parts, and the document's text with one line
// per paragraph and table cells separated by tabs.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace docx {

inline QStringList PartNames(const QString& file)
{
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

inline QByteArray Part(const QString& file, const QString& name)
{
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile part(&zip);
    if (!part.open(QIODevice::ReadOnly))
        return {};
    return part.readAll();
}

inline QString Text(const QString& file)
{
    QString xml = QString::fromUtf8(Part(file, QStringLiteral("word/document.xml")));
    xml.replace(QStringLiteral("</w:p></w:tc>"), QStringLiteral("\t"));
    xml.replace(QStringLiteral("<w:p/></w:tc>"), QStringLiteral("\t"));
    xml.replace(QStringLiteral("</w:tr>"), QStringLiteral("\n"));
    xml.replace(QStringLiteral("</w:p>"), QStringLiteral("\n"));
    xml.replace(QStringLiteral("<w:p/>"), QStringLiteral("\n"));
    xml.replace(QStringLiteral("<w:br/>"), QStringLiteral("\n"));
    xml.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    xml.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    xml.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return xml;
}

// The parts of the package that xmllint finds not well-formed, with its complaint; empty
// when every part is well-formed. "xmllint missing" when it is not installed.
inline QStringList IllFormedParts(const QString& file)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return {QStringLiteral("xmllint missing")};
    QStringList bad;
    QTemporaryDir dir;
    int n = 0;
    for (const QString& name : PartNames(file)) {
        const QString path = dir.filePath(QString::number(++n) + QStringLiteral(".xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return {QStringLiteral("cannot extract ") + name};
        out.write(Part(file, name));
        out.close();
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), path});
        p.waitForFinished(60000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            bad << name + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError());
    }
    return bad;
}

} // namespace docx
