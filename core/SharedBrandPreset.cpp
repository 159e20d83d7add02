#include "SharedBrandPreset.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "Json.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace qv {

namespace {

using Kind = SharedBrandPresetError::Kind;

// Standard Base64 with padding and nothing else: no line breaks, no spaces.
QByteArray decodeBase64(const json::Value& value, const json::CodingPath& path)
{
    const QByteArray text = json::Coding<QString>::decode(value, path).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (text.size() % 4 != 0 || !decoded)
        throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, path,
                                  QStringLiteral("Encountered Data is not valid Base64."));
    return *decoded;
}

} // namespace

SharedBrandPreset::SharedBrandPreset(const BrandKit& kit)
    : name(kit.name), accentHex(kit.accentHex), logoPNG(kit.logoPNG), footerNote(kit.footerNote)
{
    SharedBrandPresetValidation::validate(schemaVersion, kit);
}

BrandKit SharedBrandPreset::brandKit() const
{
    return {.name = name, .accentHex = accentHex, .logoPNG = logoPNG, .footerNote = footerNote};
}

SharedBrandPreset SharedBrandPreset::read(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw FileError(QStringLiteral("Reading attributes"), path, errno);
    if (!S_ISREG(status.st_mode))
        throw SharedBrandPresetError(Kind::invalidFile);
    if (status.st_size > maximumFileBytes)
        throw SharedBrandPresetError(Kind::logoTooLarge);
    // Read, never mapped: a file cut short while mapped would stop the program. The read is
    // bounded, since the file may have grown since it was measured.
    const QByteArray bytes = FileSystem::readFileUpTo(path, maximumFileBytes);
    if (bytes.size() > maximumFileBytes)
        throw SharedBrandPresetError(Kind::logoTooLarge);

    SharedBrandPreset preset;
    try {
        const json::ObjectReader reader(json::parse(bytes));
        preset.schemaVersion = reader.required<std::int64_t>(QStringLiteral("schemaVersion"));
        preset.name = reader.required<QString>(QStringLiteral("name"));
        preset.accentHex = reader.required<QString>(QStringLiteral("accentHex"));
        preset.logoPNG = reader.optional<QByteArray>(QStringLiteral("logoPNG"), decodeBase64);
        preset.footerNote = reader.required<QString>(QStringLiteral("footerNote"));
    } catch (const json::DecodingError&) {
        throw SharedBrandPresetError(Kind::invalidFile);
    }
    SharedBrandPresetValidation::validate(preset.schemaVersion, preset.brandKit());
    return preset;
}

void SharedBrandPreset::write(const QString& path) const
{
    SharedBrandPresetValidation::validate(schemaVersion, brandKit());
    const FileSystem::EntryType existing = FileSystem::entryType(path);
    if (existing != FileSystem::EntryType::missing && existing != FileSystem::EntryType::regularFile)
        throw SharedBrandPresetError(Kind::invalidDestination);
    FileSystem::createFolders(QFileInfo(path).absolutePath());
    json::ObjectWriter object;
    object.set(QStringLiteral("schemaVersion"), schemaVersion)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("accentHex"), accentHex)
        .set(QStringLiteral("footerNote"), footerNote);
    if (logoPNG)
        object.set(QStringLiteral("logoPNG"), QString::fromLatin1(logoPNG->toBase64()));
    AtomicFile::write(path, json::toPrettyJson(object));
}

} // namespace qv
