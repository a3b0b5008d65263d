/*
 * Keeps one secret either in the desktop secret store or in the settings file, in the encoding its
 * `FileForm` gives, and the mark key records which. `save` chooses the place and clears the other
 * one in a single rewrite of the file. `read` follows the mark, `moveIntoStore` and `moveIntoFile`
 * move the secret by calling `save`, and "[klicenka] pouzivat=0" keeps `save` out of the store.
 */
#include "portal/KeptSecret.h"

#include "platform/CodePage1250.h"
#include "platform/DataFolder.h"
#include "platform/SecretStore.h"
#include "portal/PortalCredentials.h"

#include <utility>

namespace veritam {

KeptSecret::KeptSecret(QString dataFolder, QString section, QString name, QString what,
                       FileForm form, QString remedy)
    : m_dataFolder(std::move(dataFolder))
    , m_section(std::move(section))
    , m_name(std::move(name))
    , m_what(std::move(what))
    , m_form(std::move(form))
    , m_remedy(std::move(remedy)) {}

KeptSecret::FileForm KeptSecret::scrambledHex(const QString& section, const QString& name) {
    // Reading decodes the hex digits, applies `scramble` and decodes Windows-1250, while writing
    // applies the same steps in reverse order.
    return {[section, name](const QString& file) {
                return CodePage1250::decode(PortalCredentials::scramble(
                    QByteArray::fromHex(IniFile::readBytes(file, section, name))));
            },
            [section, name](IniFile::Document& file, const QString& secret) {
                file.setBytes(section, name,
                              PortalCredentials::scramble(CodePage1250::encode(secret)).toHex());
            },
            [section, name](IniFile::Document& file) { file.remove(section, name); }};
}

QString KeptSecret::file() const {
    return DataFolder::settingsFile(m_dataFolder);
}

QString KeptSecret::storeName() const {
    // One per data folder: each folder has its own account.
    return m_section + u'/' + m_name + u' ' + m_dataFolder;
}

QString KeptSecret::markKey() const {
    // Worked case: "heslo" gives "heslo_v_klicence".
    return m_name + QStringLiteral("_v_klicence");
}

bool KeptSecret::marked() const {
    // Only the exact value "1" counts as a mark.
    return IniFile::read(file(), m_section, markKey()) == QLatin1String("1");
}

KeptSecret::Read KeptSecret::read() const {
    // An unmarked secret comes from the file, and an empty one there brings no problem text.
    if (!marked())
        return {m_form.read(file()), {}};
    const SecretStore::Answer answer = SecretStore::read(storeName());
    if (answer.done() && !answer.secret.isEmpty())
        return {answer.secret, {}};
    // A locked store answers as one that lacks the secret: neither gives an empty one.
    return {{}, SecretStore::refusalText(answer, m_what, m_remedy)};
}

bool KeptSecret::stored() const {
    return marked() || !m_form.read(file()).isEmpty();
}

void KeptSecret::save(const QString& secret,
                      const std::function<void(IniFile::Document&)>& alongside) const {
    // An empty secret is none: it is written where no store runs, and reads as missing.
    const bool inStore = !secret.isEmpty() && !storeRefused(m_dataFolder) &&
                         SecretStore::write(storeName(), secret).done();
    // A secret that goes to the file while a mark exists would leave an old copy in the store, so
    // that copy is removed.
    if (!inStore && marked())
        SecretStore::remove(storeName());
    // The file is loaded once, and `alongside`'s edits and the secret's change are written in the
    // same save.
    IniFile::Document document(file());
    if (alongside)
        alongside(document);
    if (inStore) {
        m_form.remove(document);
        document.set(m_section, markKey(), QStringLiteral("1"));
    } else {
        m_form.write(document, secret);
        document.remove(m_section, markKey());
    }
    document.save(DurableFile::Access::OwnerOnly);
}

void KeptSecret::forget() const {
    if (marked())
        SecretStore::remove(storeName());
    IniFile::Document document(file());
    m_form.remove(document);
    document.remove(m_section, markKey());
    document.save(DurableFile::Access::OwnerOnly);
}

void KeptSecret::moveIntoStore() const {
    const QString inFile = m_form.read(file());
    // An empty file entry, a refused store or a store that does not run leaves everything as it
    // is.
    if (inFile.isEmpty() || storeRefused(m_dataFolder) || !SecretStore::runs())
        return;
    save(inFile);
}

bool KeptSecret::moveIntoFile() const {
    if (!marked())
        return true;
    const Read kept = read();
    // The store did not give the secret, so nothing is written and the mark stays.
    if (kept.secret.isEmpty())
        return false;
    const bool refused = storeRefused(m_dataFolder);
    // The refusal is saved to the file and outlasts the move, so later saves keep writing the file
    // too.
    if (!refused)
        refuseStore(m_dataFolder); // for save() to write the file
    save(kept.secret);
    return true;
}

namespace {

const QString kStoreSection = QStringLiteral("klicenka");
const QString kStoreUse = QStringLiteral("pouzivat");

} // namespace

bool KeptSecret::storeRefused(const QString& dataFolder) {
    // Only "0" after trimming refuses the store; a missing or other value leaves it in use.
    return IniFile::read(DataFolder::settingsFile(dataFolder), kStoreSection, kStoreUse)
               .trimmed() == QLatin1String("0");
}

void KeptSecret::refuseStore(const QString& dataFolder) {
    IniFile::Document document(DataFolder::settingsFile(dataFolder));
    document.set(kStoreSection, kStoreUse, QStringLiteral("0"));
    document.save(DurableFile::Access::OwnerOnly);
}

} // namespace veritam
