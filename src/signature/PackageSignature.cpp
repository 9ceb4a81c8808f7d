#include "PackageSignature.h"

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

struct PKeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;

QByteArray pem(EVP_PKEY* key, bool isPrivate)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio)
        return {};
    const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio.get(), key);
    if (ok != 1)
        return {};
    char* p = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &p);
    return QByteArray(p, static_cast<qsizetype>(n));
}

bool save(const QString& path, const QByteArray& bytes, QFileDevice::Permissions perms)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(perms);
    return f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

namespace PackageSignature {

int GenerateKeyPair(const QString& privatePem, const QString& publicPem, QString& why)
{
    EVP_PKEY* raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    PKey key(raw);
    if (!key) {
        why = QStringLiteral("the key pair could not be made");
        return -1;
    }
    const QByteArray priv = pem(key.get(), true), pub = pem(key.get(), false);
    if (priv.isEmpty() || pub.isEmpty()) {
        why = QStringLiteral("the key pair could not be written");
        return -1;
    }
    if (!save(privatePem, priv, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        why = QStringLiteral("cannot write ") + privatePem;
        return -1;
    }
    if (!save(publicPem, pub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther)) {
        why = QStringLiteral("cannot write ") + publicPem;
        return -1;
    }
    return 0;
}

int Sign(const QByteArray& data, const QString& privatePem, QByteArray& signature, QString& why)
{
    QFile f(privatePem);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) {
        why = QStringLiteral("cannot read the private key ") + privatePem;
        return -1;
    }
    const QByteArray text = f.readAll();
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.constData(), static_cast<int>(text.size())));
    PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
        why = QStringLiteral("not an Ed25519 private key: ") + privatePem;
        return -1;
    }
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    size_t len = kSignatureSize;
    signature.resize(kSignatureSize);
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size())) != 1 ||
        len != kSignatureSize) {
        signature.clear();
        why = QStringLiteral("signing failed");
        return -1;
    }
    return 0;
}

bool Verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicPem)
{
    if (signature.size() != kSignatureSize || publicPem.isEmpty() || publicPem.size() > 64 * 1024)
        return false;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(publicPem.constData(), static_cast<int>(publicPem.size())));
    PKey key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(data.constData()),
                            static_cast<size_t>(data.size())) == 1;
}

} // namespace PackageSignature
