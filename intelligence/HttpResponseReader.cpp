#include "HttpResponseReader.h"

#include <QList>

namespace qv {

namespace {

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

HttpResponseReader::HttpResponseReader(qint64 maximumBodyBytes) : m_maximumBodyBytes(maximumBodyBytes)
{
}

HttpResponseReader::State HttpResponseReader::fail(State failure)
{
    m_state = failure;
    m_buffer.clear();
    m_body.clear();
    return m_state;
}

std::optional<QByteArray> HttpResponseReader::takeLine()
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    m_headBytes += line.size();
    return line;
}

bool HttpResponseReader::readStatusLine(QByteArrayView line)
{
    // "HTTP/1.1 200 OK": the version, a space, three digits, and a reason that may be empty.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || !isDigits(line.sliced(9, 3))
        || (line.size() > 12 && line[12] != ' '))
        return false;
    const int status = line.sliced(9, 3).toInt();
    // An interim answer's status is not the answer's: it stays unknown until the final one.
    m_interim = status >= 100 && status < 200;
    if (!m_interim)
        m_status = status;
    return true;
}

bool HttpResponseReader::readHeaderField(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
    const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
    if (name == "content-length") {
        if (!isDigits(value) || value.size() > 18 || (m_contentLength && *m_contentLength != value.toLongLong()))
            return false;
        m_contentLength = value.toLongLong();
    } else if (name == "transfer-encoding") {
        // Only a last coding of "chunked" delimits the body; with another, it runs to the end.
        m_chunked = value.split(',').last().trimmed().toLower() == "chunked";
        m_transferEncoded = true; // the length, if any, is not the body's
    }
    return true;
}

void HttpResponseReader::beginBody()
{
    if (*m_status == 204 || *m_status == 304) {
        m_part = Part::done;
    } else if (m_chunked) {
        m_part = Part::chunkSize;
    } else if (m_contentLength && !m_transferEncoded) {
        m_remaining = *m_contentLength;
        m_part = m_remaining == 0 ? Part::done : Part::lengthBody;
        if (m_remaining > m_maximumBodyBytes)
            fail(State::tooLarge);
    } else {
        m_part = Part::bodyToClose;
    }
}

void HttpResponseReader::append(QByteArrayView bytes)
{
    if (m_body.size() + bytes.size() > m_maximumBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_body.append(bytes);
}

HttpResponseReader::State HttpResponseReader::read(QByteArrayView bytes)
{
    if (m_state != State::reading)
        return m_state;
    m_buffer.append(bytes);
    while (m_state == State::reading) {
        switch (m_part) {
        case Part::statusLine:
        case Part::headerFields:
        case Part::chunkSize:
        case Part::chunkEnd:
        case Part::trailer: {
            const std::optional<QByteArray> line = takeLine();
            if (m_headBytes + (line ? 0 : m_buffer.size()) > maximumHeadBytes)
                return fail(State::malformed);
            if (!line)
                return m_state;
            if (m_part == Part::statusLine) {
                if (!readStatusLine(*line))
                    return fail(State::malformed);
                m_part = Part::headerFields;
            } else if (m_part == Part::headerFields) {
                if (!line->isEmpty()) {
                    if (!readHeaderField(*line))
                        return fail(State::malformed);
                } else if (m_interim) {
                    // An interim answer: the final one follows.
                    m_contentLength.reset();
                    m_chunked = false;
                    m_transferEncoded = false;
                    m_part = Part::statusLine;
                } else {
                    beginBody();
                }
            } else if (m_part == Part::chunkSize) {
                const qsizetype extension = line->indexOf(';');
                const QByteArray size = (extension < 0 ? *line : line->first(extension)).trimmed();
                bool valid = false;
                m_remaining = size.size() <= 15 ? size.toLongLong(&valid, 16) : 0;
                if (!valid || m_remaining < 0)
                    return fail(State::malformed);
                m_part = m_remaining == 0 ? Part::trailer : Part::chunkData;
            } else if (m_part == Part::chunkEnd) {
                if (!line->isEmpty())
                    return fail(State::malformed);
                m_part = Part::chunkSize;
            } else if (line->isEmpty()) { // the end of the trailer
                m_part = Part::done;
            }
            break;
        }
        case Part::lengthBody:
        case Part::chunkData: {
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
            append(QByteArrayView(m_buffer).first(taken));
            m_buffer.remove(0, taken);
            m_remaining -= taken;
            if (m_remaining > 0)
                return m_state;
            m_part = m_part == Part::lengthBody ? Part::done : Part::chunkEnd;
            break;
        }
        case Part::bodyToClose:
            append(m_buffer);
            m_buffer.clear();
            return m_state;
        case Part::done:
            m_buffer.clear(); // what follows a whole answer is not part of it
            m_state = State::complete;
            break;
        }
    }
    return m_state;
}

HttpResponseReader::State HttpResponseReader::closed()
{
    if (m_state != State::reading)
        return m_state;
    if (m_part == Part::bodyToClose || m_part == Part::done) {
        m_state = State::complete;
        return m_state;
    }
    return fail(State::malformed); // cut off
}

} // namespace qv
