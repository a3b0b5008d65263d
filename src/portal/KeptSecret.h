#pragma once

#include "platform/IniFile.h"

#include <QString>

#include <functional>

namespace veritam {

/// A password or key of the data folder's settings: in the desktop's secret store where one
/// runs, else scrambled in nastaveni.ini, as on a machine without one. The file then holds
/// only a mark ("<name>_v_klicence=1") that says where the secret is, so that whether one is
/// stored is known without asking the store.
class KeptSecret {
public:
    /// How the secret is written into the file and read from it, where no store runs.
    struct FileForm {
        std::function<QString(const QString& file)> read;
        std::function<void(IniFile::Document& file, const QString& secret)> write;
        std::function<void(IniFile::Document& file)> remove;
    };

    /// The form of the API key and the mail password: the secret's Windows-1250 bytes
    /// scrambled as the portal password, in hexadecimal digits, under the key `name`.
    static FileForm scrambledHex(const QString& section, const QString& name);

    /// `section` and `name` as in the file ("cuzk", "heslo"); `what` names it for the user, in
    /// lower case ("heslo k portálu katastru"); `remedy` says where to enter the secret anew
    /// when the store does not give it.
    KeptSecret(QString dataFolder, QString section, QString name, QString what, FileForm form,
               QString remedy);

    QString what() const { return m_what; }
    /// In the desktop's secret store, which a run outside the user's session (cron) cannot
    /// reach; the store is not asked.
    bool inSecretStore() const { return marked(); }
    /// Out of the store into the settings file, where a run outside the user's session reads
    /// it. False when the store did not give it. Throws IniWriteError.
    bool moveIntoFile() const;
    /// Whether the user chose, for this data folder, the settings file over the secret store
    /// ("[klicenka] pouzivat=0").
    static bool storeRefused(const QString& dataFolder);
    /// Throws IniWriteError.
    static void refuseStore(const QString& dataFolder);

    struct Read {
        QString secret;  ///< empty when none is stored or the store refused
        QString problem; ///< the store holds it but did not give it: what the user should do
    };
    Read read() const;
    /// Whether a secret is stored, in the file or the store; the store is not asked.
    bool stored() const;
    /// Into the store where one runs, else into the file; either way the other place holds
    /// nothing afterwards. `alongside` writes what belongs with it in the same replacement
    /// of the file. Throws IniWriteError.
    void save(const QString& secret,
              const std::function<void(IniFile::Document&)>& alongside = {}) const;
    /// Throws IniWriteError.
    void forget() const;
    /// A secret the file holds goes into the store, where one runs now. Throws IniWriteError.
    void moveIntoStore() const;

private:
    QString file() const;
    QString storeName() const;
    QString markKey() const;
    bool marked() const;

    QString m_dataFolder;
    QString m_section;
    QString m_name;
    QString m_what;
    FileForm m_form;
    QString m_remedy;
};

} // namespace veritam
