#include "SignedEnvelope.h"

#include "EInvoiceMessages.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

// After pem.h: cms.h declares its PEM readers only when pem.h came first.
#include <openssl/cms.h>

#include <memory>

namespace quillora::service {

namespace {

constexpr int maxLevels = 3;

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;

SignedEnvelope::Result refused(const QString& message)
{
    ERR_clear_error();
    return { std::nullopt, message };
}

bool isDer(const QByteArray& data)
{
    return data.size() > 2 && data[0] == '\x30' && (uchar(data[1]) & 0x80) != 0;
}

bool isPem(const QByteArray& data)
{
    return data.left(64).contains("-----BEGIN");
}

// Base64 text as some signing programs write a .p7m: the alphabet and line breaks only.
bool isBase64Text(const QByteArray& data)
{
    if (data.isEmpty())
        return false;
    for (const char c : data) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/' || c == '=';
        if (!alphabet && c != '\r' && c != '\n' && c != ' ' && c != '\t')
            return false;
    }
    return true;
}

// The envelope parsed from DER, PEM or base64; null when it is none of them.
CmsPtr parse(const QByteArray& data)
{
    if (isPem(data)) {
        BioPtr in(BIO_new_mem_buf(data.constData(), int(data.size())));
        return CmsPtr(in ? PEM_read_bio_CMS(in.get(), nullptr, nullptr, nullptr) : nullptr);
    }
    QByteArray der = data;
    if (!isDer(data) && isBase64Text(data)) {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray(data).replace('\r', "").replace('\n', "").replace(' ', "").replace('\t', ""),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return nullptr;
        der = *decoded;
    }
    BioPtr in(BIO_new_mem_buf(der.constData(), int(der.size())));
    return CmsPtr(in ? d2i_CMS_bio(in.get(), nullptr) : nullptr);
}

} // namespace

bool SignedEnvelope::looksSigned(const QByteArray& data)
{
    return isDer(data) || isPem(data);
}

SignedEnvelope::Result SignedEnvelope::unwrap(const QByteArray& data)
{
    QByteArray current = data;
    for (int level = 0; level < maxLevels; ++level) {
        const CmsPtr cms = parse(current);
        if (!cms)
            return refused(messages::envelopeUnreadable);
        if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
            return refused(messages::envelopeNotSigned);
        ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
        if (!content || !*content)
            return refused(messages::envelopeDetached);
        // The signer's certificate comes from the envelope itself and is not verified against any
        // authority (CMS_NO_SIGNER_CERT_VERIFY); each signature over the content still is.
        BioPtr out(BIO_new(BIO_s_mem()));
        if (!out
            || CMS_verify(cms.get(), nullptr, nullptr, nullptr, out.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1)
            return refused(messages::envelopeSignatureInvalid);
        char* bytes = nullptr;
        const long size = BIO_get_mem_data(out.get(), &bytes);
        current = QByteArray(bytes, qsizetype(size));
        ERR_clear_error();
        // A file signed twice holds an envelope inside the envelope.
        if (!isDer(current))
            return { current, QString() };
    }
    return refused(messages::envelopeTooDeep);
}

} // namespace quillora::service
