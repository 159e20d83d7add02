#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace qv::xcb {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The reply to one request; an error reply is dropped rather than left in the event queue.
template <class Cookie, class Reply>
ReplyPointer<Reply> reply(xcb_connection_t* connection, Cookie cookie,
                          Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**))
{
    xcb_generic_error_t* error = nullptr;
    Reply* answer = receive(connection, cookie, &error);
    std::free(error);
    return ReplyPointer<Reply>(answer, &std::free);
}

} // namespace qv::xcb
