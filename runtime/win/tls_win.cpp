// TLS through Schannel. The certificate is checked here, not by Schannel:
// the chain against the system's roots and the SSL policy against the host
// name, with no fetch from the network, so that the check fits the send's
// deadline and each refusal keeps the reason the user is shown.
#include "runtime/win/tls_win.h"

#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/win/handle.h"

namespace vel::win {

namespace {

using ContextBuffer = Handle<void*, &FreeContextBuffer>;
using Certificate = Handle<PCCERT_CONTEXT, &CertFreeCertificateContext>;
using CertificateChain = Handle<PCCERT_CHAIN_CONTEXT, &CertFreeCertificateChain>;

constexpr ULONG kRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                           ISC_REQ_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

// A handshake or a record never needs more than this waiting to be used.
constexpr size_t kMaxReceived = 1 << 20;

std::string codeText(const char* what, long code) {
    char text[96];
    std::snprintf(text, sizeof text, "%s(错误 0x%08lX)", what, static_cast<unsigned long>(code));
    return text;
}

// Why a certificate is refused, as the user reads it: by the bit of the
// chain's trust status, or by the SSL policy's error code (the name is the
// policy's alone).
struct CertificateReason {
    DWORD chainBit;
    long policyCode;
    const char* text;
};
const CertificateReason kCertificateReasons[] = {
    {CERT_TRUST_IS_UNTRUSTED_ROOT, static_cast<long>(CERT_E_UNTRUSTEDROOT),
     "服务器证书不受信任: 它的根证书不在系统信任的根证书之中"},
    {CERT_TRUST_IS_PARTIAL_CHAIN, static_cast<long>(CERT_E_CHAINING), "服务器证书不受信任: 找不到它的颁发者"},
    {CERT_TRUST_IS_NOT_SIGNATURE_VALID, static_cast<long>(TRUST_E_CERT_SIGNATURE), "服务器证书不受信任: 签名无效"},
    {CERT_TRUST_IS_NOT_TIME_VALID, static_cast<long>(CERT_E_EXPIRED), "服务器证书已过期或尚未生效"},
    {CERT_TRUST_IS_REVOKED, static_cast<long>(CERT_E_REVOKED), "服务器证书已被吊销"},
    {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, static_cast<long>(CERT_E_WRONG_USAGE), "服务器证书不能用于服务器身份验证"},
    {0, static_cast<long>(CERT_E_CN_NO_MATCH), "服务器证书不属于主机 "},  // the host follows
};

std::string chainReason(DWORD status) {
    for (const CertificateReason& r : kCertificateReasons)
        if (status & r.chainBit) return r.text;
    return codeText("服务器证书未通过验证", static_cast<long>(status));
}

std::string policyReason(long code, const std::string& host) {
    for (const CertificateReason& r : kCertificateReasons) {
        if (r.policyCode != code) continue;
        return code == static_cast<long>(CERT_E_CN_NO_MATCH) ? r.text + host : r.text;
    }
    return codeText("服务器证书未通过验证", code);
}

}  // namespace

bool TlsClient::handshake(const std::string& host, std::string& error) {
    host_ = host;
    SCHANNEL_CRED settings{};
    settings.dwVersion = SCHANNEL_CRED_VERSION;
    // The protocols are the system's choice; the certificate is ours to check.
    settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    SECURITY_STATUS s =
        AcquireCredentialsHandleA(nullptr, const_cast<char*>(UNISP_NAME_A), SECPKG_CRED_OUTBOUND, nullptr, &settings,
                                  nullptr, nullptr, credentials_.receive(), nullptr);
    if (s != SEC_E_OK) {
        error = codeText("无法使用系统的加密组件", s);
        return false;
    }
    credentials_.made();
    if (!negotiate(error) || !checkCertificate(error)) return false;
    s = QueryContextAttributesA(context_.get(), SECPKG_ATTR_STREAM_SIZES, &sizes_);
    if (s != SEC_E_OK) {
        error = codeText("加密握手失败", s);
        return false;
    }
    return true;
}

// The token exchange, from the client's first message (or from a message of
// the server's after the handshake) until Schannel says it is done. Bytes of
// the server that follow the last handshake message stay in received_.
bool TlsClient::negotiate(std::string& error) {
    for (;;) {
        SecBuffer in[2] = {{static_cast<ULONG>(received_.size()), SECBUFFER_TOKEN, received_.data()},
                           {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, out};
        ULONG attributes = 0;
        bool first = !context_.valid();
        SECURITY_STATUS s = InitializeSecurityContextA(
            credentials_.get(), context_.get(), const_cast<char*>(host_.c_str()), kRequest, 0, 0,
            first ? nullptr : &inDesc, 0, first ? context_.receive() : nullptr, &outDesc, &attributes, nullptr);
        ContextBuffer token(out[0].pvBuffer);
        if (first && s >= 0) context_.made();
        if (s == SEC_E_INCOMPLETE_MESSAGE) {
            if (!receiveMore(error)) return false;
            continue;
        }
        // An alert that explains a failure goes out too, as far as it can.
        if (token && out[0].cbBuffer > 0) {
            std::string sendError;
            bool sent = raw_.sendAll(static_cast<const char*>(token.get()), out[0].cbBuffer, sendError);
            if (!sent && s >= 0) {
                error = sendError;
                return false;
            }
        }
        if (s < 0) {
            error = codeText("加密握手失败", s);
            return false;
        }
        if (in[1].BufferType == SECBUFFER_EXTRA && !first)
            received_.erase(0, received_.size() - in[1].cbBuffer);
        else
            received_.clear();
        if (s == SEC_E_OK) return true;
        // SEC_I_CONTINUE_NEEDED, or a request for a client certificate,
        // which we go on without.
        if (s != SEC_I_CONTINUE_NEEDED && s != SEC_I_INCOMPLETE_CREDENTIALS) {
            error = codeText("加密握手失败", s);
            return false;
        }
        if (received_.empty() && s == SEC_I_CONTINUE_NEEDED && !receiveMore(error)) return false;
    }
}

bool TlsClient::checkCertificate(std::string& error) {
    PCCERT_CONTEXT shown = nullptr;
    SECURITY_STATUS s = QueryContextAttributesA(context_.get(), SECPKG_ATTR_REMOTE_CERT_CONTEXT, &shown);
    Certificate certificate(shown);
    if (s != SEC_E_OK || !certificate) {
        error = "服务器没有出示证书";
        return false;
    }
    LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT built = nullptr;
    if (!CertGetCertificateChain(nullptr, certificate.get(), nullptr, certificate.get()->hCertStore, &para,
                                 CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &built)) {
        error = codeText("无法验证服务器证书", static_cast<long>(GetLastError()));
        return false;
    }
    CertificateChain chain(built);
    // The policy below should see every fault of the chain, but Wine's lets
    // a chain that ends short of any root pass: the chain's own status is
    // read first.
    DWORD trust = chain.get()->TrustStatus.dwErrorStatus;
    if (trust != CERT_TRUST_NO_ERROR) {
        error = chainReason(trust);
        return false;
    }
    std::wstring name(host_.size() + 1, L'\0');
    int n = MultiByteToWideChar(936, 0, host_.c_str(), -1, name.data(), static_cast<int>(name.size()));
    name.resize(n > 0 ? n - 1 : 0);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = name.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status)) {
        error = codeText("无法验证服务器证书", static_cast<long>(GetLastError()));
        return false;
    }
    if (status.dwError != 0) {
        error = policyReason(static_cast<long>(status.dwError), host_);
        return false;
    }
    return true;
}

bool TlsClient::receiveMore(std::string& error) {
    if (received_.size() > kMaxReceived) {
        error = "服务器的加密数据过长";
        return false;
    }
    char buffer[16384];
    size_t got = 0;
    if (!raw_.receiveSome(buffer, sizeof buffer, got, error)) return false;
    received_.append(buffer, got);
    return true;
}

bool TlsClient::send(const char* data, size_t size, std::string& error) {
    while (size > 0) {
        size_t n = std::min<size_t>(size, sizes_.cbMaximumMessage);
        std::string record(sizes_.cbHeader + n + sizes_.cbTrailer, '\0');
        std::memcpy(&record[sizes_.cbHeader], data, n);
        SecBuffer b[4] = {
            {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, &record[0]},
            {static_cast<ULONG>(n), SECBUFFER_DATA, &record[sizes_.cbHeader]},
            {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, &record[sizes_.cbHeader + n]},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc desc{SECBUFFER_VERSION, 4, b};
        SECURITY_STATUS s = EncryptMessage(context_.get(), 0, &desc, 0);
        if (s != SEC_E_OK) {
            error = codeText("加密失败", s);
            return false;
        }
        if (!raw_.sendAll(record.data(), b[0].cbBuffer + b[1].cbBuffer + b[2].cbBuffer, error)) return false;
        data += n;
        size -= n;
    }
    return true;
}

bool TlsClient::receive(char* data, size_t size, size_t& got, std::string& error) {
    for (;;) {
        if (!plain_.empty()) {
            got = std::min(size, plain_.size());
            plain_.copy(data, got);
            plain_.erase(0, got);
            return true;
        }
        if (!received_.empty()) {
            SecBuffer b[4] = {{static_cast<ULONG>(received_.size()), SECBUFFER_DATA, received_.data()},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc desc{SECBUFFER_VERSION, 4, b};
            SECURITY_STATUS s = DecryptMessage(context_.get(), &desc, 0, nullptr);
            if (s == SEC_E_OK || s == SEC_I_RENEGOTIATE) {
                std::string extra;
                for (const SecBuffer& x : b) {
                    if (x.BufferType == SECBUFFER_DATA && x.pvBuffer)
                        plain_.append(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                    else if (x.BufferType == SECBUFFER_EXTRA && x.pvBuffer)
                        extra.assign(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                }
                received_ = std::move(extra);
                // A message of the handshake's after it (TLS 1.3 tickets, a
                // new key): Schannel takes it as more of the handshake.
                if (s == SEC_I_RENEGOTIATE && !negotiate(error)) return false;
                continue;
            }
            if (s == SEC_I_CONTEXT_EXPIRED) {
                error = "服务器已断开连接";
                return false;
            }
            if (s != SEC_E_INCOMPLETE_MESSAGE) {
                error = codeText("解密服务器的回应失败", s);
                return false;
            }
        }
        if (!receiveMore(error)) return false;
    }
}

}  // namespace vel::win
