#include "MovieWriter.h"

#include "FileSystem.h"
#include "MediaModule.h"
#include "RecordingError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

struct MovieWriter::State final : MovieSink {
    QString path;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<MovieEncoder> encoder;

    ~State() override { release(); }

    // Stops the encoder, whose threads write here, before the file closes.
    void release()
    {
        encoder.reset();
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    // Removes the file only while it is still the one this writer created.
    void removeFile() const
    {
        struct stat status {};
        const QByteArray name = path.toLocal8Bit();
        if (inode != 0 && lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == device
            && status.st_ino == inode)
            ::unlink(name.constData());
    }

    int write(const char* data, std::size_t size) override { return FileSystem::writeAll(fd, data, size); }

    std::int64_t seek(std::int64_t offset, int whence) override
    {
        const off_t position = lseek(fd, off_t(offset), whence);
        return position < 0 ? -errno : std::int64_t(position);
    }

    std::int64_t size() override
    {
        struct stat status {};
        return fstat(fd, &status) == 0 ? std::int64_t(status.st_size) : -errno;
    }
};

MovieWriter::MovieWriter(const QString& path, const Settings& settings)
    : m_state(std::make_unique<State>())
{
    State& state = *m_state;
    state.path = path;
    const MediaFactory* const media = MediaModule::factory();
    if (!media)
        throw RecordingError::cannotAddWriterInput();

    state.fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (state.fd < 0)
        throw RecordingError::writerFailed(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (fstat(state.fd, &status) == 0) {
        state.device = status.st_dev;
        state.inode = status.st_ino;
    }
    MovieEncoder::Start started = media->createMovieEncoder(state, settings);
    if (!started.encoder) {
        cancel();
        if (started.encoderUnavailable)
            throw RecordingError::cannotAddWriterInput();
        throw RecordingError::writerFailed(started.error);
    }
    state.encoder = std::move(started.encoder);
}

MovieWriter::~MovieWriter()
{
    cancel();
}

bool MovieWriter::append(const QImage& picture, std::chrono::nanoseconds time)
{
    return m_state->encoder && m_state->encoder->append(picture, time);
}

std::optional<QString> MovieWriter::finish()
{
    State& state = *m_state;
    if (!state.encoder)
        throw RecordingError::writerFailed({});
    MovieEncoder::Finish finished = state.encoder->finish();
    state.encoder.reset();
    if (finished.failure.isEmpty() && ::fsync(state.fd) != 0)
        finished.failure = QString::fromLocal8Bit(std::strerror(errno));
    if (!finished.failure.isEmpty()) {
        if (!finished.fragmentSaved) {
            cancel();
            throw RecordingError::writerFailed(finished.failure);
        }
        // What reached the file before the failure is a movie of its own.
        state.release();
        state.inode = 0;
        return finished.failure;
    }
    state.release();
    state.inode = 0; // finished: the file is the caller's now
    return std::nullopt;
}

QString MovieWriter::failure() const
{
    return m_state->encoder ? m_state->encoder->failure() : QString();
}

void MovieWriter::cancel()
{
    State& state = *m_state;
    state.release();
    state.removeFile();
    state.inode = 0;
}

} // namespace qv
