#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veritam {

class KeptSecret;

/// The user's portal account, kept in section "cuzk" of nastaveni.ini in the data folder:
/// "jmeno" as typed; the password in the desktop's secret store where one runs, else as
/// "heslo" scrambled (every Windows-1250 byte complemented).
namespace PortalCredentials {

struct Account {
    QString name;
    QString password;
    QString problem; ///< the secret store holds the password but did not give it: why, and
                     ///< what to do; the password is empty then
};

/// How the user logs in to the portal ("prihlaseni"): with the name and password of a
/// remote-access account, typed by the program ("heslo"), or by the user in the portal window,
/// with the national identity ("okno"), which no program may type.
enum class LoginWay { Password, Window };

/// Every byte replaced by its complement; its own inverse.
QByteArray scramble(const QByteArray& bytes);

/// Missing file, section or keys read as empty texts.
Account read(const QString& dataFolder);
/// The name alone; the secret store is not asked.
QString name(const QString& dataFolder);
/// Whether a password is stored; the secret store is not asked.
bool hasPassword(const QString& dataFolder);
/// A password the file holds goes into the secret store, where one runs now. Throws
/// IniWriteError.
void movePasswordIntoStore(const QString& dataFolder);
/// The portal password where it is kept.
KeptSecret keptPassword(const QString& dataFolder);

/// Writes both values as given, nothing trimmed. In the file, a password whose scrambled
/// bytes would hold a line end or NUL, which the line-oriented file cannot carry, goes to
/// "heslo_hex" as hexadecimal digits as well, and that key wins when read. Every write of
/// the account leaves the file readable by its owner only. Throws IniWriteError.
void save(const QString& dataFolder, const QString& name, const QString& password);
/// Writes the name; the stored password stays. Throws IniWriteError.
void saveName(const QString& dataFolder, const QString& name);
/// Removes the stored password. Throws IniWriteError.
void forgetPassword(const QString& dataFolder);

/// The way stored; without one, a stored name means the password, else the window.
LoginWay loginWay(const QString& dataFolder);
/// The way the user chose, if one is stored.
std::optional<LoginWay> chosenLoginWay(const QString& dataFolder);
/// Throws IniWriteError.
void saveLoginWay(const QString& dataFolder, LoginWay way);

} // namespace PortalCredentials
} // namespace veritam
