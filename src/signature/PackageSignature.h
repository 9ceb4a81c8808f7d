#pragma once
// Ed25519 signatures of update packages (OpenSSL's libcrypto). The server side signs a
// package with a private key kept outside the program folder; the update centre checks the
// downloaded bytes against the public key shipped in Config/ before anything runs.
#include <QByteArray>
#include <QString>

namespace PackageSignature {
inline constexpr int kSignatureSize = 64;

// Makes a new key pair as PEM files (the private one readable by its owner only).
// 0, or -1 with why.
int GenerateKeyPair(const QString& privatePem, const QString& publicPem, QString& why);
// The signature of data with the private key of a PEM file: 0, or -1 with why.
int Sign(const QByteArray& data, const QString& privatePem, QByteArray& signature, QString& why);
// True only when signature is a valid Ed25519 signature of data under the public key of the
// PEM text; any malformed key or signature is simply not valid.
bool Verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicPem);
} // namespace PackageSignature
