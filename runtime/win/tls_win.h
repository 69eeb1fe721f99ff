// The client side of TLS through the system's Schannel (SSPI) over any byte
// channel: the handshake, the check of the server's certificate against the
// system's trusted roots and the host name, then the records that carry the
// data. The mail service puts it on its socket after STARTTLS.
#pragma once

#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>

#include <cstddef>
#include <string>

namespace vel::win {

// What TLS travels over. Each call ends by the caller's deadline; a failure
// says why in `error`.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;
    virtual bool sendAll(const char* data, size_t size, std::string& error) = 0;
    // At least one byte, or false.
    virtual bool receiveSome(char* data, size_t size, size_t& got, std::string& error) = 0;
};

// An SSPI handle (credentials, or a security context) and the function that
// frees it: SSPI handles are pairs of words, not pointers, so they have an
// owner of their own beside the pointer-sized handles of handle.h.
template <SECURITY_STATUS(SEC_ENTRY* Free)(PSecHandle)>
class SspiHandle {
public:
    SspiHandle() = default;
    SspiHandle(const SspiHandle&) = delete;
    SspiHandle& operator=(const SspiHandle&) = delete;
    ~SspiHandle() {
        if (valid_) Free(&h_);
    }
    bool valid() const { return valid_; }
    // The handle, or null while there is none (as the SSPI calls want it).
    PSecHandle get() { return valid_ ? &h_ : nullptr; }
    // For the call that makes it; `made` says whether it did.
    PSecHandle receive() { return &h_; }
    void made() { valid_ = true; }

private:
    SecHandle h_{};
    bool valid_ = false;
};

class TlsClient {
public:
    explicit TlsClient(ByteChannel& raw) : raw_(raw) {}
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // The handshake as a client of `host` (also the name the server is told
    // of), then the certificate: its chain must end in a trusted root and it
    // must name `host`. False with the reason otherwise; the connection is
    // then of no further use.
    bool handshake(const std::string& host, std::string& error);
    bool send(const char* data, size_t size, std::string& error);
    // At least one byte of the server's data, or false.
    bool receive(char* data, size_t size, size_t& got, std::string& error);

private:
    bool negotiate(std::string& error);
    bool checkCertificate(std::string& error);
    bool receiveMore(std::string& error);

    ByteChannel& raw_;
    std::string host_;
    SspiHandle<FreeCredentialsHandle> credentials_;
    SspiHandle<DeleteSecurityContext> context_;
    SecPkgContext_StreamSizes sizes_{};
    std::string received_;  // encrypted bytes not yet used
    std::string plain_;     // decrypted bytes not yet read
};

}  // namespace vel::win
