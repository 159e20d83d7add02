#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qv {

// Base of every error the program throws. Errors that reach the user describe themselves through
// a localised text; what() gives the same text in UTF-8 for logs of developers.
class Error : public std::exception {
public:
    virtual QString errorDescription() const = 0;

    const char* what() const noexcept override
    {
        try {
            m_what = errorDescription().toUtf8();
        } catch (...) {
            return "qv::Error";
        }
        return m_what.constData();
    }

private:
    mutable QByteArray m_what;
};

// The text of a caught error as the user reads it: an Error's description, a standard exception's
// what(), or nothing.
inline QString errorDescription(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Error& failure) {
        return failure.errorDescription();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return {};
}

// The description of anything thrown: an Error's own text, else the what() of a standard
// exception, else "Unknown error".
QString describeError(std::exception_ptr error);

} // namespace qv
