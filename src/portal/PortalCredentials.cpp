/*
 * Reads and writes the portal account in the "cuzk" section of the data folder's settings file.
 * The name and the login way go straight to the file. The password passes through a KeptSecret
 * built by keptPassword, which is handed the three file routines below for reading, writing and
 * removing the scrambled form. Before a password reaches the file it is encoded as Windows-1250
 * bytes and each byte is complemented, and reading reverses both steps.
 */
#include "portal/PortalCredentials.h"

#include "platform/CodePage1250.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/KeptSecret.h"

namespace veritam::PortalCredentials {

namespace {

// All keys live under this one section; kPassword and kByPassword hold the same text, but one
// names a key and the other a value of kLoginWay.
const QString kSection = QStringLiteral("cuzk");
const QString kName = QStringLiteral("jmeno");
const QString kPassword = QStringLiteral("heslo");
const QString kPasswordHex = QStringLiteral("heslo_hex");
const QString kLoginWay = QStringLiteral("prihlaseni");
const QString kByPassword = QStringLiteral("heslo");
const QString kInWindow = QStringLiteral("okno");

// A CR, LF or NUL among the scrambled bytes would break or cut a line of the file, so such a
// password also needs the hex key.
bool fitsOnALine(const QByteArray& bytes) {
    return !bytes.contains('\r') && !bytes.contains('\n') && !bytes.contains('\0');
}

} // namespace

QByteArray scramble(const QByteArray& bytes) {
    // Complementing is its own inverse: 0x41 becomes 0xBE and 0xBE becomes 0x41 again, so the same
    // function both scrambles and unscrambles.
    QByteArray result(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        result[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    return result;
}

namespace {

QString passwordInFile(const QString& file) {
    // The hex key wins when present. Only without it does the plain key supply the scrambled
    // bytes. With both missing the bytes are empty and decode to an empty password.
    const QByteArray hex = IniFile::readBytes(file, kSection, kPasswordHex);
    const QByteArray scrambled =
        hex.isEmpty() ? IniFile::readBytes(file, kSection, kPassword) : QByteArray::fromHex(hex);
    return CodePage1250::decode(scramble(scrambled));
}

void writePassword(IniFile::Document& file, const QString& password) {
    const QByteArray scrambled = scramble(CodePage1250::encode(password));
    // A password byte 0xF2, 0xF5 or 0xFF complements to CR, LF or NUL and so takes the else
    // branch.
    if (fitsOnALine(scrambled)) {
        file.setBytes(kSection, kPassword, scrambled);
        // A stale hex key must go, because on reading it would win over the value just written.
        file.remove(kSection, kPasswordHex);
    } else {
        // "heslo" keeps what a line can hold, for readers that know only that key.
        QByteArray lineSafe = scrambled;
        lineSafe.replace('\r', "").replace('\n', "").replace('\0', "");
        file.setBytes(kSection, kPassword, lineSafe);
        // Hex digits never contain a line end, so the full bytes survive here, and the reader
        // prefers this key.
        file.setBytes(kSection, kPasswordHex, scrambled.toHex());
    }
}

// Both keys are removed, so no old hex copy can come back on a later read.
void removePassword(IniFile::Document& file) {
    file.remove(kSection, kPassword);
    file.remove(kSection, kPasswordHex);
}

} // namespace

// The KeptSecret gets the section and key, a label for the store, the three file routines, and the
// message to show when the store holds the password but does not give it.
KeptSecret keptPassword(const QString& dataFolder) {
    return KeptSecret(dataFolder, kSection, kPassword, QStringLiteral("heslo k portálu katastru"),
                      {passwordInFile, writePassword, removePassword},
                      QStringLiteral("Odemkněte klíčenku, nebo zadejte heslo znovu v okně \"O "
                                     "programu\" (Nastavení → Zadat heslo do CUZK)."));
}

Account read(const QString& dataFolder) {
    // A store problem comes back with an empty secret; the name is read from the file either way.
    const KeptSecret::Read secret = keptPassword(dataFolder).read();
    return {name(dataFolder), secret.secret, secret.problem};
}

QString name(const QString& dataFolder) {
    return IniFile::read(DataFolder::settingsFile(dataFolder), kSection, kName);
}

bool hasPassword(const QString& dataFolder) {
    return keptPassword(dataFolder).stored();
}

void movePasswordIntoStore(const QString& dataFolder) {
    keptPassword(dataFolder).moveIntoStore();
}

void save(const QString& dataFolder, const QString& name, const QString& newPassword) {
    // Both values in one replacement of the file: a failure leaves neither written.
    keptPassword(dataFolder).save(newPassword, [&](IniFile::Document& file) {
        file.set(kSection, kName, name);
    });
}

void saveName(const QString& dataFolder, const QString& name) {
    IniFile::Document file(DataFolder::settingsFile(dataFolder));
    file.set(kSection, kName, name);
    // Only the name key changes in this rewrite; the password keys stay as they were.
    file.save(DurableFile::Access::OwnerOnly);
}

void forgetPassword(const QString& dataFolder) {
    keptPassword(dataFolder).forget();
}

std::optional<LoginWay> chosenLoginWay(const QString& dataFolder) {
    // Trimming and lower-casing make " Heslo " count as the password way; any other text counts as
    // no choice.
    const QString way = IniFile::read(DataFolder::settingsFile(dataFolder), kSection, kLoginWay)
                            .trimmed()
                            .toLower();
    if (way == kByPassword)
        return LoginWay::Password;
    if (way == kInWindow)
        return LoginWay::Window;
    return std::nullopt;
}

LoginWay loginWay(const QString& dataFolder) {
    // With no valid stored way, a non-empty name picks Password and an empty one picks Window.
    return chosenLoginWay(dataFolder)
        .value_or(name(dataFolder).isEmpty() ? LoginWay::Window : LoginWay::Password);
}

void saveLoginWay(const QString& dataFolder, LoginWay way) {
    IniFile::Document file(DataFolder::settingsFile(dataFolder));
    file.set(kSection, kLoginWay, way == LoginWay::Password ? kByPassword : kInWindow);
    file.save(DurableFile::Access::OwnerOnly);
}

} // namespace veritam::PortalCredentials
