#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv::test {

// One entry of an archive written byte by byte, so that tests can make what no honest writer
// makes: unsafe names, duplicate paths, links, and sizes that lie.
struct RawZipEntry {
    QByteArray name;
    QByteArray data{};
    bool deflate = false;
    std::optional<std::uint64_t> declaredSize{}; // the uncompressed size the headers claim
    std::uint32_t unixMode = 0100644;
    std::optional<std::uint32_t> crc{}; // the checksum the headers claim; else the real one
};

inline std::uint32_t crc32Of(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A ZIP archive with consistent local and central records (so that a strict reader opens it),
// zip64 sizes where a declared size needs them, names flagged as UTF-8 and Unix file modes.
inline QByteArray rawZip(const std::vector<RawZipEntry>& entries)
{
    auto put16 = [](QByteArray& out, std::uint16_t value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    };
    auto put32 = [](QByteArray& out, std::uint32_t value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    auto put64 = [](QByteArray& out, std::uint64_t value) {
        char bytes[8];
        qToLittleEndian(value, bytes);
        out.append(bytes, 8);
    };
    const std::uint16_t time = (12 << 11) | (30 << 5);
    const std::uint16_t date = ((2026 - 1980) << 9) | (3 << 5) | 9;

    QByteArray archive;
    QByteArray directory;
    for (const RawZipEntry& entry : entries) {
        // qCompress gives a length, a zlib header, the raw deflate stream and a checksum.
        const QByteArray stored = entry.deflate ? qCompress(entry.data).mid(6).chopped(4) : entry.data;
        const std::uint64_t size = entry.declaredSize.value_or(std::uint64_t(entry.data.size()));
        const bool zip64 = size >= 0xFFFFFFFFu;
        const std::uint32_t crc = entry.crc.value_or(crc32Of(entry.data));
        const std::uint16_t needed = zip64 ? 45 : 20;
        QByteArray extra;
        if (zip64) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, size);
            put64(extra, std::uint64_t(stored.size()));
        }
        const std::uint32_t offset = std::uint32_t(archive.size());
        auto common = [&](QByteArray& out) {
            put16(out, 0x0800); // names in UTF-8
            put16(out, entry.deflate ? 8 : 0);
            put16(out, time);
            put16(out, date);
            put32(out, crc);
            put32(out, zip64 ? 0xFFFFFFFFu : std::uint32_t(stored.size()));
            put32(out, zip64 ? 0xFFFFFFFFu : std::uint32_t(size));
            put16(out, std::uint16_t(entry.name.size()));
            put16(out, std::uint16_t(extra.size()));
        };
        put32(archive, 0x04034b50);
        put16(archive, needed);
        common(archive);
        archive += entry.name + extra + stored;

        put32(directory, 0x02014b50);
        put16(directory, (3 << 8) | 45); // made on Unix
        put16(directory, needed);
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, entry.unixMode << 16);
        put32(directory, offset);
        directory += entry.name + extra;
    }
    const std::uint32_t directoryOffset = std::uint32_t(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, std::uint16_t(entries.size()));
    put16(archive, std::uint16_t(entries.size()));
    put32(archive, std::uint32_t(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

} // namespace qv::test
