#include "ZipArchive.h"

#include "AtomicFile.h"
#include "FileSystem.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace qv {

namespace {

constexpr std::size_t kChunk = 16384;

ZipError errorOf(int code, int systemError = 0)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, code, systemError);
    const QString message = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return ZipError(message);
}

ZipError errorOf(zip_t* archive)
{
    return ZipError(QString::fromUtf8(zip_strerror(archive)));
}

} // namespace

// What the writer's sources count their bytes against, and whether they are to stop.
struct ZipWriter::Watch {
    const FileWork* work = nullptr;
    std::uint64_t total = 0;
};

namespace {

// A source that opens its file only when libzip reads it, refusing links and anything but a
// regular file, and holds one descriptor at a time however many entries the archive has.
class FileSource {
public:
    FileSource(const QString& path, const ZipWriter::Watch& watch) : m_path(path), m_watch(watch)
    {
        zip_error_init(&m_error);
    }
    ~FileSource()
    {
        closeFile();
        zip_error_fini(&m_error);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<FileSource*>(state)->handle(data, length, command);
    }

private:
    zip_int64_t fail(int code, int systemError)
    {
        zip_error_set(&m_error, code, systemError);
        return -1;
    }

    void closeFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            try {
                m_descriptor = FileSystem::openRegularFile(m_path, FileSystem::FinalLink::refuse);
            } catch (const FileError& error) {
                return fail(ZIP_ER_OPEN, error.errorNumber());
            }
            return 0;
        case ZIP_SOURCE_READ:
            if (m_watch.work && m_watch.work->isStopped())
                return fail(ZIP_ER_CANCELLED, 0);
            for (;;) {
                const ssize_t count = ::read(m_descriptor, data, std::min<zip_uint64_t>(length, kChunk));
                if (count >= 0) {
                    if (m_watch.work)
                        m_watch.work->advance(std::uint64_t(count));
                    return count;
                }
                if (errno != EINTR)
                    return fail(ZIP_ER_READ, errno);
            }
        case ZIP_SOURCE_CLOSE:
            closeFile();
            return 0;
        case ZIP_SOURCE_STAT: {
            struct stat status {};
            if (::lstat(QFile::encodeName(m_path).constData(), &status) != 0)
                return fail(ZIP_ER_READ, errno);
            auto* result = static_cast<zip_stat_t*>(data);
            zip_stat_init(result);
            result->size = zip_uint64_t(status.st_size);
            result->mtime = status.st_mtime;
            result->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    QString m_path;
    const ZipWriter::Watch& m_watch;
    int m_descriptor = -1;
    zip_error_t m_error;
};

} // namespace

void ZipWriter::Discard::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipWriter::ZipWriter(const QString& path)
    : m_watch(std::make_unique<Watch>())
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        throw errorOf(code, code == ZIP_ER_EXISTS ? EEXIST : 0);
    m_archive.reset(archive);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::addFile(const QString& entryPath, const QString& sourcePath)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(sourcePath).constData(), &status) == 0)
        m_watch->total += std::uint64_t(std::max<off_t>(status.st_size, 0));
    auto* state = new FileSource(sourcePath, *m_watch);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&FileSource::callback, state, &error);
    if (!source) {
        delete state;
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw ZipError(message);
    }
    zip_error_fini(&error);
    const zip_int64_t index =
        zip_file_add(m_archive.get(), entryPath.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw errorOf(m_archive.get());
    }
    if (zip_set_file_compression(m_archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        throw errorOf(m_archive.get());
}

void ZipWriter::close(const FileWork& work)
{
    m_watch->work = &work;
    work.setTotal(m_watch->total);
    const int closed = zip_close(m_archive.get());
    m_watch->work = nullptr;
    if (closed != 0) {
        if (work.isStopped())
            throw FileWorkStopped();
        throw errorOf(m_archive.get());
    }
    m_archive.release(); // closed and freed by zip_close
}

ZipReader::ZipReader(const QString& path)
    : ZipReader(QFile::encodeName(path))
{
}

ZipReader::ZipReader(const QByteArray& nativePath)
{
    const int descriptor = FileSystem::openRegularFile(nativePath, FileSystem::FinalLink::refuse);
    FILE* file = ::fdopen(descriptor, "rb");
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        throw FileError(QStringLiteral("Opening file"), QFile::decodeName(nativePath), error);
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error); // -1: to the end
    if (!source) {
        std::fclose(file);
    } else {
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_archive)
            zip_source_free(source); // closes the file
    }
    if (!source || !m_archive) {
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw ZipError(message);
    }
    zip_error_fini(&error);
}

ZipReader::~ZipReader()
{
    zip_discard(m_archive);
}

std::uint64_t ZipReader::entryCount() const
{
    return std::uint64_t(std::max<zip_int64_t>(zip_get_num_entries(m_archive, 0), 0));
}

ZipReader::Entry ZipReader::entry(std::uint64_t index) const
{
    const char* name = zip_get_name(m_archive, index, ZIP_FL_ENC_GUESS);
    zip_stat_t status;
    if (!name || zip_stat_index(m_archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_SIZE))
        throw errorOf(m_archive);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) != 0)
        throw errorOf(m_archive);
    return {
        .path = QString::fromUtf8(name),
        .size = status.size,
        .isSymbolicLink = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK,
    };
}

bool ZipReader::extract(std::uint64_t index, const QString& target, std::uint64_t size, const FileWork& work) const
{
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(m_archive, index, 0), &zip_fclose);
    if (!entry)
        throw errorOf(m_archive);
    const QByteArray targetName = QFile::encodeName(target);
    const int descriptor = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw FileError(QStringLiteral("Creating file"), target, errno);
    auto failAndRemove = [&] {
        ::close(descriptor);
        ::unlink(targetName.constData());
    };

    char buffer[kChunk];
    std::uint64_t total = 0;
    for (;;) {
        if (work.isStopped()) {
            failAndRemove();
            throw FileWorkStopped();
        }
        const zip_int64_t count = zip_fread(entry.get(), buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            const ZipError error(QString::fromUtf8(zip_file_strerror(entry.get())));
            failAndRemove();
            throw error;
        }
        total += std::uint64_t(count);
        if (total > size) {
            failAndRemove();
            return false;
        }
        if (const int error = FileSystem::writeAll(descriptor, buffer, std::size_t(count))) {
            failAndRemove();
            throw FileError(QStringLiteral("Writing file"), target, error);
        }
        work.advance(std::uint64_t(count));
    }
    // The checksum is compared once the whole entry has been read.
    if (const int code = zip_fclose(entry.release()); code != 0) {
        failAndRemove();
        throw errorOf(code);
    }
    if (total != size) {
        failAndRemove();
        return false;
    }
    if (::close(descriptor) != 0)
        throw FileError(QStringLiteral("Closing file"), target, errno);
    return true;
}

} // namespace qv
