#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace qv {

// Reads one HTTP/1.x answer as its bytes arrive: the status line (known as soon as it is whole),
// the header fields, and the body, delimited by its length, by chunks or by the end of the
// connection. Interim answers (1xx) are skipped. The head is at most 64 KiB and the body at most
// the given size; an answer that declares or grows a larger body is refused as too large the
// moment that is known, and one that is not HTTP as malformed.
class HttpResponseReader {
public:
    enum class State { reading, complete, malformed, tooLarge };

    static constexpr qsizetype maximumHeadBytes = 64 * 1024;

    explicit HttpResponseReader(qint64 maximumBodyBytes);

    // Takes the next bytes of the answer and gives the state after them.
    State read(QByteArrayView bytes);
    // The connection has ended: a body that runs to its end is then complete, anything else cut off.
    State closed();

    State state() const { return m_state; }
    // The status of the final answer, once its status line has arrived.
    std::optional<int> status() const { return m_status; }
    // The whole body of a complete answer.
    const QByteArray& body() const { return m_body; }

private:
    enum class Part { statusLine, headerFields, lengthBody, chunkSize, chunkData, chunkEnd, trailer, bodyToClose, done };

    bool readStatusLine(QByteArrayView line);
    bool readHeaderField(QByteArrayView line);
    // Decides how the body ends once the head is whole.
    void beginBody();
    void append(QByteArrayView bytes);
    // The next whole line of the buffer, without its line break; none until it has arrived.
    std::optional<QByteArray> takeLine();
    State fail(State failure);

    qint64 m_maximumBodyBytes;
    State m_state = State::reading;
    Part m_part = Part::statusLine;
    QByteArray m_buffer;
    qsizetype m_headBytes = 0;
    std::optional<int> m_status;
    bool m_interim = false; // the head being read is an interim answer's
    std::optional<qint64> m_contentLength;
    bool m_chunked = false;
    bool m_transferEncoded = false;
    qint64 m_remaining = 0; // of the body, or of the present chunk
    QByteArray m_body;
};

} // namespace qv
