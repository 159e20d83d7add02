#include "JourneyChecks.h"

#include "TestEnvironment.h"
#include "TextRecognizer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qv::test {

void installFolderViewer(const QString& home, const QString& record)
{
    QDir().mkpath(home + QStringLiteral("/.local/share/applications"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    const QString viewer = home + QStringLiteral("/.local/share/applications/journey-folders.sh");
    writeAll(viewer, "#!/bin/sh\necho \"$1\" >> '" + record.toUtf8() + "'\n");
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeAll(home + QStringLiteral("/.local/share/applications/journey-folders.desktop"),
             "[Desktop "
             "Entry]\nType=Application\nName=Folders\nMimeType=inode/"
             "directory;\nExec="
                 + viewer.toUtf8() + " %u\n");
    writeAll(home + QStringLiteral("/.config/mimeapps.list"),
             "[Default Applications]\ninode/directory=journey-folders.desktop\n");
}

std::vector<QImage> embeddedPictures(const QByteArray& html)
{
    static const QRegularExpression dataURL(QStringLiteral("src=\"data:image/[a-z]+;base64,([A-Za-z0-9+/=]+)\""));
    std::vector<QImage> pictures;
    for (const QRegularExpressionMatch& match : dataURL.globalMatch(QString::fromUtf8(html)))
        pictures.push_back(QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1())));
    return pictures;
}

QStringList activeContent(const QByteArray& html)
{
    static const QRegularExpression active(
        QStringLiteral(R"((<script\b|\son[a-z]+\s*=|javascript:|<iframe\b|<object\b|<embed\b))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpressionMatch& match : active.globalMatch(QString::fromUtf8(html)))
        found.append(match.captured(1));
    return found;
}

QStringList markdownPictures(const QString& markdown)
{
    static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    QStringList files;
    for (const QRegularExpressionMatch& match : picture.globalMatch(markdown))
        files.append(match.captured(1));
    return files;
}

double movieSeconds(const QString& movie)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=duration"), QStringLiteral("-of"),
                                            QStringLiteral("csv=p=0"), movie});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return 0;
    return probe.readAllStandardOutput().trimmed().toDouble();
}

std::vector<QImage> pdfPictures(const QString& pdf, const QString& workFolder)
{
    QDir().mkpath(workFolder);
    QProcess extract;
    extract.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, workFolder + QStringLiteral("/picture")});
    EXPECT_TRUE(extract.waitForFinished(60000) && extract.exitCode() == 0)
        << extract.readAllStandardError().toStdString();
    std::vector<QImage> pictures;
    for (const QString& name : QDir(workFolder).entryList({QStringLiteral("picture-*.png")}, QDir::Files, QDir::Name))
        pictures.push_back(QImage(workFolder + u'/' + name));
    return pictures;
}

QString wordsIn(const QImage& picture)
{
    // The recogniser enlarges small interface text itself.
    QStringList lines;
    for (const RecognizedLine& line : TextRecognizer::platformDefault()->recognize(picture))
        lines.append(line.text);
    return lines.join(u' ');
}

QStringList filesContaining(const QString& folder, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            found.append(file.fileName());
    }
    return found;
}

QStringList writtenForms(const QString& typed)
{
    QStringList forms{typed};
    static const QRegularExpression number(QStringLiteral("\\d{4,}"));
    for (const QRegularExpressionMatch& match : number.globalMatch(typed)) {
        const QString digits = match.captured();
        for (const QString& separator : {QStringLiteral(","), QStringLiteral(" "), QStringLiteral("."), QStringLiteral("'"),
                                         QStringLiteral("\u00A0"), QStringLiteral("\u202F")}) {
            QString grouped = digits;
            for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
                grouped.insert(at, separator);
            forms.append(QString(typed).replace(match.capturedStart(), match.capturedLength(), grouped));
        }
    }
    return forms;
}

namespace {

// The places in a JSON value whose keys or strings contain `text`, as "steps[3].target.label".
void placesHolding(const QJsonValue& value, const QString& text, const QString& place, QStringList& found)
{
    if (value.isString() && value.toString().contains(text)) {
        found.append(place);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            placesHolding(array.at(i), text, place + QStringLiteral("[%1]").arg(i), found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member) {
            const QString inner = place.isEmpty() ? member.key() : place + u'.' + member.key();
            if (member.key().contains(text))
                found.append(inner);
            placesHolding(member.value(), text, inner, found);
        }
    }
}

} // namespace

QStringList filesHoldingTyped(const QString& folder, const QString& typed)
{
    QStringList found;
    for (const QString& form : writtenForms(typed)) {
        for (const QString& file : filesContaining(folder, form)) {
            QString entry = form + QStringLiteral(": ") + file;
            // Where in a manifest it is tells which part of the capture kept it.
            QFile json(file);
            if (file.endsWith(QStringLiteral(".json")) && json.open(QIODevice::ReadOnly)) {
                QStringList places;
                const QJsonDocument document = QJsonDocument::fromJson(json.readAll());
                placesHolding(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
                              form, QString(), places);
                if (!places.isEmpty())
                    entry += QStringLiteral(" at ") + places.join(QStringLiteral(", "));
            }
            found.append(entry);
        }
    }
    return found;
}

} // namespace qv::test
