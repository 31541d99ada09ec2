#include "platform/crypto/Ed25519.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace crypto = platform::crypto;

namespace {

using testfiles::readFile;
using testfiles::writeFile;

// Runs the openssl command-line tool; its exit code.
int openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// The first test vector of RFC 8032 (an empty message): the format is the
// standard one, and any changed bit of key, signature or message fails.
TEST(Ed25519, VerifiesTheStandardTestVectorAndNothingElse)
{
    const QByteArray key =
        QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const QByteArray signature =
        QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                            "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(crypto::verifySignature(key, {}, signature));
    EXPECT_FALSE(crypto::verifySignature(key, QByteArray(1, '\0'), signature));
    QByteArray otherSignature = signature;
    otherSignature[10] = char(otherSignature.at(10) ^ 0x01);
    EXPECT_FALSE(crypto::verifySignature(key, {}, otherSignature));
    QByteArray otherKey = key;
    otherKey[0] = char(otherKey.at(0) ^ 0x01);
    EXPECT_FALSE(crypto::verifySignature(otherKey, {}, signature));
    EXPECT_FALSE(crypto::verifySignature(key, {}, signature.left(63)));
    EXPECT_FALSE(crypto::verifySignature(key.left(31), {}, signature));
    EXPECT_FALSE(crypto::verifySignature({}, {}, {}));
}

TEST(Ed25519, KeysReadFromHexOrBase64AndPem)
{
    const std::optional<crypto::KeyPair> pair = crypto::generateKeyPair();
    ASSERT_TRUE(pair);
    ASSERT_EQ(pair->publicKey.size(), crypto::kPublicKeySize);
    EXPECT_TRUE(pair->privatePem.startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_EQ(crypto::publicKeyOfPem(pair->privatePem), pair->publicKey);
    EXPECT_EQ(crypto::publicKeyOfPem(pair->publicPem), pair->publicKey);
    EXPECT_TRUE(
        crypto::publicKeyOfPem("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n").isEmpty());

    const QString text = crypto::publicKeyText(pair->publicKey);
    EXPECT_EQ(crypto::publicKeyFromText(text), pair->publicKey);
    EXPECT_EQ(
        crypto::publicKeyFromText(u' ' + QString::fromLatin1(pair->publicKey.toHex().toUpper()) + u'\n'),
        pair->publicKey);
    EXPECT_TRUE(crypto::publicKeyFromText(text.left(40)).isEmpty()) << "too short";
    EXPECT_TRUE(crypto::publicKeyFromText(QString(64, u'g')).isEmpty());
    EXPECT_TRUE(crypto::publicKeyFromText(QString::fromLatin1(QByteArray(33, 'k').toBase64())).isEmpty());
    EXPECT_TRUE(crypto::publicKeyFromText({}).isEmpty());

    const QByteArray message = "#version=2\r\n#url=http://127.0.0.1/dorvak.dat\r\n";
    const QByteArray signature = crypto::sign(pair->privatePem, message);
    ASSERT_EQ(signature.size(), crypto::kSignatureSize);
    EXPECT_TRUE(crypto::verifySignature(pair->publicKey, message, signature));
    EXPECT_TRUE(crypto::sign(pair->publicPem, message).isEmpty()) << "a public key cannot sign";
}

// Keys and signatures of the openssl tool work here, and ours there.
TEST(Ed25519, WorksBothWaysWithTheOpensslTool)
{
    TempDir dir;
    const QString message = dir.file(QStringLiteral("dorvak.inf"));
    writeFile(message, "#version=3\n#expires=2099-12-31\n#message={更快}\n");

    const QString theirKey = dir.file(QStringLiteral("their.pem"));
    const QString theirSignature = dir.file(QStringLiteral("their.sig"));
    ASSERT_EQ(openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                       QStringLiteral("-out"), theirKey}),
              0);
    ASSERT_EQ(openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), theirKey,
                       QStringLiteral("-rawin"), QStringLiteral("-in"), message, QStringLiteral("-out"),
                       theirSignature}),
              0);
    const QByteArray theirPublic = crypto::publicKeyOfPem(readFile(theirKey));
    EXPECT_TRUE(crypto::verifySignature(theirPublic, readFile(message), readFile(theirSignature)));
    EXPECT_EQ(crypto::sign(readFile(theirKey), readFile(message)), readFile(theirSignature))
        << "Ed25519 signatures are deterministic";

    const std::optional<crypto::KeyPair> ours = crypto::generateKeyPair();
    ASSERT_TRUE(ours);
    const QString ourPublic = dir.file(QStringLiteral("ours.pub"));
    const QString ourSignature = dir.file(QStringLiteral("ours.sig"));
    writeFile(ourPublic, ours->publicPem);
    writeFile(ourSignature, crypto::sign(ours->privatePem, readFile(message)));
    const auto verify = [&](const QString &signature) {
        return openssl({QStringLiteral("pkeyutl"), QStringLiteral("-verify"), QStringLiteral("-pubin"),
                        QStringLiteral("-inkey"), ourPublic, QStringLiteral("-rawin"), QStringLiteral("-in"),
                        message, QStringLiteral("-sigfile"), signature});
    };
    EXPECT_EQ(verify(ourSignature), 0);
    EXPECT_NE(verify(theirSignature), 0) << "the tool really checks";
}
