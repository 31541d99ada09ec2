#include "platform/crypto/Ed25519.h"

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>

namespace platform::crypto {

namespace {

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

Bio readBio(const QByteArray &data)
{
    return Bio(BIO_new_mem_buf(data.constData(), int(data.size())));
}

bool isEd25519(const Key &key)
{
    return key && EVP_PKEY_get_id(key.get()) == EVP_PKEY_ED25519;
}

// Hands the library the pass phrase it was given, or none: without a
// callback the library would ask on the terminal itself.
int givenPassPhrase(char *buffer, int size, int, void *data)
{
    const auto *passPhrase = static_cast<const QByteArray *>(data);
    if (!passPhrase || passPhrase->isEmpty() || passPhrase->size() > size)
        return 0;
    memcpy(buffer, passPhrase->constData(), size_t(passPhrase->size()));
    return int(passPhrase->size());
}

Key privateKeyOfPem(const QByteArray &pem, const QByteArray &passPhrase)
{
    Bio bio = readBio(pem);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &givenPassPhrase,
                                          const_cast<QByteArray *>(&passPhrase))
                : nullptr);
    return isEd25519(key) ? std::move(key) : Key();
}

QByteArray rawPublicKey(const Key &key)
{
    QByteArray raw(kPublicKeySize, Qt::Uninitialized);
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length) != 1 ||
        length != size_t(kPublicKeySize))
        return {};
    return raw;
}

QByteArray written(const std::function<int(BIO *)> &write)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(length));
}

} // namespace

bool verifySignature(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    if (publicKey.size() != kPublicKeySize || signature.size() != kSignatureSize)
        return false;
    const Key key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), size_t(publicKey.size())));
    const Context context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself: no digest is named.
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()), bytes(message),
                            size_t(message.size())) == 1;
}

QByteArray publicKeyFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (hex.match(trimmed).hasMatch())
        return QByteArray::fromHex(trimmed.toLatin1());
    const auto decoded =
        QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeySize)
        return {};
    return decoded.decoded;
}

QString publicKeyText(const QByteArray &publicKey)
{
    return QString::fromLatin1(publicKey.toBase64());
}

std::optional<KeyPair> generateKeyPair()
{
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return std::nullopt;
    KeyPair pair;
    pair.privatePem = written([&](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    pair.publicPem = written([&](BIO *bio) { return PEM_write_bio_PUBKEY(bio, key.get()); });
    pair.publicKey = rawPublicKey(key);
    if (pair.privatePem.isEmpty() || pair.publicPem.isEmpty() || pair.publicKey.isEmpty())
        return std::nullopt;
    return pair;
}

bool isEncryptedPem(const QByteArray &pem)
{
    return pem.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----");
}

QByteArray publicKeyOfPem(const QByteArray &pem, const QByteArray &passPhrase)
{
    if (const Key key = privateKeyOfPem(pem, passPhrase))
        return rawPublicKey(key);
    Bio bio = readBio(pem);
    const Key key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, &givenPassPhrase, nullptr) : nullptr);
    return isEd25519(key) ? rawPublicKey(key) : QByteArray();
}

std::optional<QByteArray> readPassPhrase(const QString &prompt)
{
    char buffer[1024] = {};
    if (EVP_read_pw_string(buffer, int(sizeof buffer), prompt.toLocal8Bit().constData(), 0) != 0)
        return std::nullopt;
    QByteArray passPhrase(buffer);
    OPENSSL_cleanse(buffer, sizeof buffer);
    if (passPhrase.isEmpty())
        return std::nullopt;
    return passPhrase;
}

QByteArray sign(const QByteArray &privatePem, const QByteArray &message, const QByteArray &passPhrase)
{
    const Key key = privateKeyOfPem(privatePem, passPhrase);
    const Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(kSignatureSize, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       bytes(message), size_t(message.size())) != 1 ||
        length != size_t(kSignatureSize))
        return {};
    return signature;
}

} // namespace platform::crypto
