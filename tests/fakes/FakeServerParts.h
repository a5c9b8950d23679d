#pragma once
// Internal to the fakes: the HTTP exchange and the WebSocket session of the fake servers, made
// from a request already read, so that one listener can serve both kinds on one port (see
// FakeSpeechHost). Included only by the fakes' .cpp files (it brings in Beast).
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/FakeWssServer.h"
#include "tests/fakes/TlsListener.h"

#include <boost/beast/http.hpp>

#include <memory>

namespace fakes::detail {

using HttpRequestMessage = boost::beast::http::request<boost::beast::http::string_body>;

FakeHttpRequest ToFakeRequest(const HttpRequestMessage& msg);
std::unique_ptr<FakeHttpExchange> MakeHttpExchange(TlsStream& stream, FakeHttpRequest request,
                                                   const TlsListener& listener);
// A session whose handshake request has been read; Accept answers it.
std::unique_ptr<FakeWssSession> MakeWssSession(TlsStream& stream, HttpRequestMessage handshake,
                                               const TlsListener& listener);

} // namespace fakes::detail
