/*
 * Handles the command-line modes that run without a window. run picks one handler by the first
 * matching switch, in a fixed order. Each handler reads its values from CommandLine, prints
 * through printConsoleLine to stdout or stderr, and returns the process exit code.
 * refuseParameters is meant to run before any handler: it checks every switch against
 * kKnownSwitches and checks that a --files folder exists for the windowless modes. Handlers that
 * need the records build a TDM1 through ConsoleData, with console messages and no record editor;
 * verify and importCodeLists open a SqliteConnection directly, while extract and diff only read
 * files.
 */
#include "app/ConsoleCommands.h"

#include "analysis/Fingerprint.h"
#include "analysis/PageIdentity.h"
#include "analysis/ParsedPage.h"
#include "analysis/SectionDiff.h"
#include "analysis/SectionExtractor.h"
#include "analysis/TitleDeedRecorder.h"
#include "app/CommandLine.h"
#include "app/FirstStart.h"
#include "app/GuiMessages.h"
#include "app/ProcessSettings.h"
#include "app/SingleInstance.h"
#include "history/CheckReport.h"
#include "notice/NoticeSettings.h"
#include "notice/RunNotice.h"
#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include "platform/IniFile.h"
#include "portal/ApiClient.h"
#include "settings/DailySchedule.h"
#include "store/CodeListImporter.h"
#include "store/DatabaseError.h"
#include "store/Journal.h"
#include "store/RecordEditorPort.h"
#include "store/RecordKind.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace veritam::ConsoleCommands {

namespace {

// The help text. --help prints it to stdout, and refuseParameters prints it to stderr after an
// unknown switch. It states the exit codes each handler returns, so a change to a handler's codes
// should be matched here.
const char* const kUsage =
    "Použití: veritam [PŘEPÍNAČE]\n"
    "Sleduje nemovitosti v katastru nemovitostí a zaznamenává jejich změny.\n"
    "\n"
    "  --autoload               po spuštění zkontroluje všechny sledované nemovitosti\n"
    "  --headless               s --autoload: kontrola bez oken; řádky průběhu a změn\n"
    "                           na výstup, hlášení na chybový výstup. Návratový kód:\n"
    "                           0  vše zkontrolováno, žádná změna\n"
    "                           1  zaznamenána aspoň jedna změna\n"
    "                           2  kontrolu nelze spustit (databáze)\n"
    "                           3  portál odmítl (přihlášení, nedostupnost, ochrana\n"
    "                              proti přetížení) a kontrola skončila předčasně;\n"
    "                              má přednost před 1\n"
    "                           4  změnu nebo výsledek kontroly se nepodařilo\n"
    "                              zaznamenat (plný disk, databázi nelze zapsat);\n"
    "                              příští kontrola je najde znovu; má přednost\n"
    "                              před 1 a 3\n"
    "                           Záznamy, které selhaly (nenalezeno, chyba serveru),\n"
    "                           kód nemění; jejich počet je na chybovém výstupu.\n"
    "  --files SLOŽKA           datová složka (jinak ~/.local/share/Veritam/); vstupy\n"
    "                           bez okna skončí s kódem 2, když neexistuje\n"
    "  --import-records SOUBOR  načte seznam sledovaných nemovitostí ze souboru CSV\n"
    "                           (UTF-8, oddělovač ; nebo ,; záhlaví se sloupcem druh =\n"
    "                           parcela, stavba, jednotka a sloupci uzemi, typ_parcely,\n"
    "                           puvod_parcely, druh_cislovani, cislo_1, cislo_2, obec,\n"
    "                           cast_obce, typ_stavby, cislo_stavby, cislo_jednotky,\n"
    "                           nazev, kontrolovat), každý záznam vyhledá na portálu\n"
    "                           a uloží jeho výchozí stav. Návratový kód: 0 vše uloženo\n"
    "                           s výchozím stavem, 1 některé řádky odmítnuty nebo bez\n"
    "                           výchozího stavu, 2 nelze začít (nic neuloženo),\n"
    "                           3 portál odmítl\n"
    "  --import-codelists SLOŽKA\n"
    "                           načte číselníky UI_KATASTRALNI_UZEMI.csv, UI_OBEC.csv,\n"
    "                           UI_OKRES.csv a UI_CAST_OBCE.csv ze složky a skončí\n"
    "  --extract SOUBOR         vypíše oddíly uložené stránky (UTF-8) s čísly\n"
    "                           probíhajících řízení (rizeni), jejich otisky a údaje,\n"
    "                           které by z ní převzalo uložení záznamu (identity),\n"
    "                           jako JSON\n"
    "  --diff STARÝ NOVÝ        vypíše, čím se liší oddíly dvou uložených stránek\n"
    "                           (snímků), jako JSON; návratový kód 0 beze změny,\n"
    "                           1 změna, 2 soubor chybí nebo není stránkou nemovitosti\n"
    "  --schedule HH:MM         naplánuje denní automatickou kontrolu (časovač systemd\n"
    "                           uživatele; s --files i pro tuto datovou složku)\n"
    "  --schedule off           zruší ji\n"
    "  --schedule               vypíše, kdy proběhne a jak dopadla\n"
    "  --api-key                přečte klíč k API katastru ze standardního vstupu, ověří\n"
    "                           ho u API a uloží (s --files do té datové složky);\n"
    "                           návratový kód 0 uložen, 1 API ho nepřijalo nebo\n"
    "                           není dostupné (klíč se neuloží)\n"
    "  --notice-password        přečte heslo k poštovnímu serveru oznámení ze\n"
    "                           standardního vstupu a uloží ho (s --files do té\n"
    "                           datové složky)\n"
    "  --test-notice            pošle zkušební oznámení e-mailem a na adresu pro\n"
    "                           upozornění podle [oznameni] v nastaveni.ini;\n"
    "                           návratový kód 0 odesláno, 1 nepodařilo se (proč,\n"
    "                           vypíše)\n"
    "  --verify                 přepočte deník kontrol a porovná s ním snímky, řádky\n"
    "                           změn a uložené hodnoty záznamů (s --files té datové\n"
    "                           složky); nic nemění. Návratový kód: 0 vše souhlasí,\n"
    "                           1 něco nesouhlasí (vypíše co), 2 data nelze přečíst\n"
    "  --report DRUH ID --out SOUBOR.pdf [--od DEN] [--do DEN]\n"
    "                           uloží protokol kontrol záznamu (DRUH parcela, stavba\n"
    "                           nebo jednotka, ID jako ve složce parcela-id-ID) jako PDF;\n"
    "                           návratový kód 0 uloženo, 1 záznam není, 2 nelze zapsat\n"
    "  --watch-lv DRUH ID       sleduje celý list vlastnictví záznamu (DRUH parcela,\n"
    "                           stavba nebo jednotka, ID jako ve složce parcela-id-ID):\n"
    "                           čte se při každé kontrole záznamu přes portál;\n"
    "                           návratový kód 0 sleduje se, 1 záznam není nebo u něj\n"
    "                           zatím není známo číslo LV, 2 nelze zapsat\n"
    "  --watch-successors parcela ID\n"
    "                           začne sledovat možné nástupce zaniklé parcely (ID jako\n"
    "                           ve složce parcela-id-ID), každého s výchozím stavem;\n"
    "                           návratový kód 0 sledují se, 1 parcela není nebo u ní\n"
    "                           nástupci nejsou známi, 2 nelze zapsat\n"
    "  --help                   vypíše tuto nápovědu\n"
    "  --version                vypíše verzi programu\n"
    "\n"
    "Přepínače lze psát s -, / nebo -- a bez ohledu na velikost písmen. Neznámý\n"
    "přepínač ukončí program s kódem 2. VERITAM_DEBUG=1 v prostředí: vstupy bez okna\n"
    "vypisují i hlášení Qt a prohlížeče.\n";

/// Prints the sections of a saved page and the fingerprints as one JSON object.
int extract(const CommandLine& commandLine) {
    // value_or turns both a missing value and an empty one into an empty string, so one check
    // covers both.
    const QString path = commandLine.argumentOf(QStringLiteral("extract")).value_or(QString());
    if (path.isEmpty()) {
        printConsoleLine(stderr, QStringLiteral("Chybí soubor se stránkou: --extract SOUBOR"));
        return 2;
    }
    QByteArray markup;
    try {
        // A file that cannot be read ends with 2, the same as a missing argument. A file that
        // reads but yields no sections ends with 1 below.
        markup = DurableFile::read(path);
    } catch (const FileError& e) {
        printConsoleLine(stderr, e.message());
        return 2;
    }
    // The bytes are decoded as UTF-8 whatever the file holds, as the help text promises.
    const ParsedPage page(QString::fromUtf8(markup));
    TParseKatastr sections;
    // If ExtractSections throws AnalysisError, the command ends with 1 and nothing goes to stdout.
    try {
        sections = ExtractSections(page);
    } catch (const AnalysisError& e) {
        printConsoleLine(stderr, e.message());
        return 1;
    }
    QJsonObject result;
    QJsonObject fingerprints;
    // sectionTable sets both the output keys and which sections get a fingerprint. A row added to
    // the table therefore shows up here with no change to this loop.
    for (const SectionRow& row : sectionTable()) {
        result.insert(row.name, sections[row.section]);
        if (row.fingerprinted)
            fingerprints.insert(row.name, Fingerprint(sections[row.section]));
    }
    // The fingerprints go under their own key, next to the section texts.
    result.insert(QStringLiteral("fingerprints"), fingerprints);
    // What capture would write into a new record of each kind from this page.
    const auto object = [](const PageIdentity::Fields& fields) {
        // The column/value pairs become one JSON object. If a column repeats, QJsonObject::insert
        // keeps the last value.
        QJsonObject o;
        for (const auto& [column, value] : fields)
            o.insert(column, value);
        return o;
    };
    // All three identities are built from the same page, whichever kind of record the page
    // actually shows. The reader compares them.
    result.insert(
        QStringLiteral("identity"),
        QJsonObject{{QStringLiteral("parcela"), object(PageIdentity::parcel(page).fields())},
                    {QStringLiteral("stavba"), object(PageIdentity::building(page).fields())},
                    {QStringLiteral("jednotka"), object(PageIdentity::unit(page).fields())}});
    // Only the JSON goes to stdout, so the output can be piped straight into a JSON tool.
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

/// Prints what differs between two saved pages as one JSON object; 1 when anything does.
int diff(const CommandLine& commandLine) {
    // argumentsOf with a count of 2 gives nullopt when fewer than two values follow. value_or then
    // yields an empty list, which the size check rejects.
    const QStringList paths =
        commandLine.argumentsOf(QStringLiteral("diff"), 2).value_or(QStringList());
    if (paths.size() != 2) {
        printConsoleLine(stderr, QStringLiteral("Chybí soubory: --diff STARÝ.html NOVÝ.html"));
        return 2;
    }
    // pages[0] is the old snapshot and pages[1] the new one. compare takes them in that order, so
    // "removed" and "added" refer to old → new.
    SectionDiff::Snapshot pages[2];
    for (int i = 0; i < 2; ++i) {
        QByteArray snapshot;
        try {
            snapshot = DurableFile::read(paths[i]);
        } catch (const FileError& e) {
            printConsoleLine(stderr, e.message());
            return 2;
        }
        // readSnapshot gives nullopt for a file that is not a property page. Like an unreadable
        // file, this ends with 2 before the second file is read.
        const std::optional<SectionDiff::Snapshot> sections = SectionDiff::readSnapshot(snapshot);
        if (!sections) {
            printConsoleLine(stderr, QStringLiteral("Soubor %1 není stránka s údaji o nemovitosti "
                                                    "a jejích vlastnících.")
                                         .arg(paths[i]));
            return 2;
        }
        pages[i] = *sections;
    }
    // For a table section, each row becomes a JSON array of its cells.
    const auto rows = [](const std::vector<QStringList>& list) {
        QJsonArray array;
        for (const QStringList& row : list)
            array.append(QJsonArray::fromStringList(row));
        return array;
    };
    // A list's items are rows of one cell.
    const auto items = [](const std::vector<QStringList>& list) {
        QJsonArray array;
        for (const QStringList& row : list)
            array.append(row.value(0));
        return array;
    };
    QJsonArray sections;
    for (const SectionDiff::Change& c : SectionDiff::compare(pages[0], pages[1])) {
        // compare reports every section, changed or not. Only the ones marked as differing reach
        // the output.
        if (!c.differs)
            continue;
        const SectionRow& section = sectionRow(c.section);
        QJsonObject entry{{QStringLiteral("section"), section.name}};
        // The section's form decides the JSON shape. Text gives the whole old and new text. Table
        // gives removed and added rows as arrays of cells. List gives removed and added as plain
        // strings, one per item.
        switch (section.form) {
        case SectionForm::Text:
            entry.insert(QStringLiteral("old"), c.oldText);
            entry.insert(QStringLiteral("new"), c.newText);
            break;
        case SectionForm::Table:
            entry.insert(QStringLiteral("removed"), rows(c.removed));
            entry.insert(QStringLiteral("added"), rows(c.added));
            break;
        case SectionForm::List:
            entry.insert(QStringLiteral("removed"), items(c.removed));
            entry.insert(QStringLiteral("added"), items(c.added));
            break;
        }
        sections.append(entry);
    }
    std::fputs(QJsonDocument(QJsonObject{{QStringLiteral("sections"), sections}})
                   .toJson(QJsonDocument::Indented)
                   .constData(),
               stdout);
    // Exit 1 means at least one section differs, so a script can test for a change without parsing
    // the JSON.
    return sections.isEmpty() ? 0 : 1;
}

/// The daily check's timer: "HH:MM" sets it, "off" removes it, nothing prints its state.
int schedule(const CommandLine& commandLine) {
    // schedule takes an optional value. A value starting with '-' is treated as the next switch,
    // not as a time. So "--schedule --files X" prints the state instead of failing on a bad time.
    const QString wish = commandLine.argumentOf(QStringLiteral("schedule")).value_or(QString());
    if (wish.isEmpty() || wish.startsWith(u'-')) {
        printConsoleLine(stdout, DailySchedule::state());
        return 0;
    }
    // "off" is matched regardless of case, so "OFF" also removes the timer.
    if (wish.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        if (const QString failed = DailySchedule::remove(); !failed.isEmpty()) {
            printConsoleLine(stderr, failed);
            return 2;
        }
        printConsoleLine(stdout, QStringLiteral("Automatická kontrola už není naplánována."));
        return 0;
    }
    // The hour is the text before the first colon and the minute is everything after it. For
    // example, "9:05" gives "9" and "05". Text with no colon is rejected by the separate contains
    // check, whatever parse makes of it.
    const std::optional<DailySchedule::Time> time =
        DailySchedule::Time::parse(wish.section(u':', 0, 0), wish.section(u':', 1));
    if (!wish.contains(u':') || !time) {
        printConsoleLine(stderr, QStringLiteral("Čas „%1“ neplatí: zadejte hodinu 0–23 a minutu "
                                                "0–59, například --schedule 09:05.")
                                     .arg(wish));
        return 2;
    }
    // The folder is made absolute and given a trailing separator. The timer's command then names
    // the same folder no matter which directory it starts in.
    QString folder = commandLine.argumentOf(QStringLiteral("files")).value_or(QString());
    if (!folder.isEmpty())
        folder = DataFolder::withTrailingSeparator(QDir(folder).absolutePath());
    const DailySchedule daily(QCoreApplication::applicationFilePath(), folder);
    // This runs only after the time is valid, so a bad time is reported first. Without a user
    // systemd manager, the crontab line for the same time is printed instead, and the exit is
    // still 2.
    if (!DailySchedule::userManagerRuns()) {
        printConsoleLine(stderr,
                         QStringLiteral("Systemd pro tohoto uživatele neběží, časovač nelze "
                                        "nastavit. Do crontabu (crontab -e) lze vložit "
                                        "řádek:\n") +
                             daily.crontabLine(*time));
        return 2;
    }
    // plan returns an empty string on success and the message to show on failure, the same
    // convention as remove above.
    if (const QString failed = daily.plan(*time); !failed.isEmpty()) {
        printConsoleLine(stderr, failed);
        return 2;
    }
    printConsoleLine(stdout, DailySchedule::state());
    return 0;
}

// Loads the code-list CSV files from a folder into the database. Exit 2 means a missing argument
// or a data folder locked by another instance. Exit 1 means any failure caught below. Exit 0 means
// stored.
int importCodeLists(const CommandLine& commandLine) {
    const QString source =
        commandLine.argumentOf(QStringLiteral("import-codelists")).value_or(QString());
    if (source.isEmpty()) {
        printConsoleLine(stderr,
                         QStringLiteral("Chybí složka s číselníky: --import-codelists SLOŽKA"));
        return 2;
    }
    try {
        // dataFolderOf may throw NoDataHomeError, which the last catch below handles.
        const QString dataFolder = dataFolderOf(commandLine);
        // instance stays in scope until the function returns, so the lock taken by tryLock covers
        // the parse and the store step.
        SingleInstance instance(dataFolder);
        if (!instance.tryLock()) {
            printConsoleLine(stderr, QStringLiteral("Číselníky nelze načíst: ") +
                                         SingleInstance::busyText());
            return 2;
        }
        // Read and check every file before the database is touched.
        const auto files = CodeListImporter::readFolder(source);
        const auto tables = CodeListImporter::parse(files);
        // The data folder is prepared only after parse has accepted every file. A malformed code
        // list therefore ends the command before the folder or the database is touched.
        FirstStart::prepareDataFolder(dataFolder);
        SqliteConnection connection;
        connection.open(dataFolder + Schema::databaseFileName());
        CodeListImporter::store(connection, tables);
        printConsoleLine(stdout, CodeListImporter::summary(tables));
        printConsoleLine(
            stdout, QStringLiteral("Databáze: %1").arg(dataFolder + Schema::databaseFileName()));
        return 0;
    } catch (const CodeListError& e) {
        printConsoleLine(stderr, e.message());
    } catch (const DatabaseError& e) {
        printConsoleLine(stderr, QStringLiteral("Databázi nelze použít: ") + e.message());
    } catch (const NoDataHomeError& e) {
        printConsoleLine(stderr, QString::fromUtf8(e.what()));
    }
    // Every catch above reaches this line, so the reason is printed first, then the statement that
    // nothing changed.
    printConsoleLine(stderr, QStringLiteral("Číselníky nebyly změněny."));
    return 1;
}

/// The data folder the command line names, else the default; a missing home folder is said.
std::optional<QString> dataFolderOrSaid(const CommandLine& commandLine) {
    // Only a missing home folder is handled here. Other exceptions from dataFolderOf reach the
    // caller.
    try {
        return dataFolderOf(commandLine);
    } catch (const NoDataHomeError& e) {
        printConsoleLine(stderr, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

/// Recomputes the check journal and compares the data folder with it; changes nothing.
int verify(const CommandLine& commandLine) {
    const std::optional<QString> dataFolder = dataFolderOrSaid(commandLine);
    if (!dataFolder)
        return 2;
    // The database is checked for existence before opening. A folder without one then ends with 2
    // and a plain message, instead of reaching Journal::verify.
    const QString database = *dataFolder + Schema::databaseFileName();
    if (!QFileInfo::exists(database)) {
        printConsoleLine(stderr,
                         QStringLiteral("V datové složce %1 není databáze.").arg(*dataFolder));
        return 2;
    }
    Journal::Verdict verdict;
    try {
        SqliteConnection connection;
        connection.open(database);
        verdict = Journal::verify(connection, *dataFolder);
    } catch (const DatabaseError& e) {
        printConsoleLine(stderr, QStringLiteral("Deník kontrol nelze přečíst: ") + e.message());
        return 2;
    }
    // The summary lines come first, then one line per problem, then the conclusion. The exit code
    // depends only on whether any problem was found.
    for (const QString& line : verdict.summary() + verdict.problems)
        printConsoleLine(stdout, line);
    printConsoleLine(stdout, verdict.conclusion());
    return verdict.problems.isEmpty() ? 0 : 1;
}

/// A day as the user writes it: "13. 12. 2026", "13.12.2026" or "2026-12-13".
QDate dayOf(const QString& text) {
    // Spaces are removed, so "13. 12. 2026" becomes "13.12.2026" and matches d.M.yyyy. Single
    // digits such as "1.2.2026" match too. If neither format matches, the result is an invalid
    // QDate, which the caller treats as a usage error.
    QString bare = text;
    bare.remove(u' ');
    for (const char* format : {"d.M.yyyy", "yyyy-MM-dd"})
        if (const QDate day = QDate::fromString(bare, QString::fromLatin1(format)); day.isValid())
            return day;
    return {};
}

} // namespace

namespace {

/// A record named on the command line: "parcela 12", "stavba 3", "jednotka 7".
struct NamedRecord {
    // kind stays nullopt for any word other than the three exact lowercase ones. number is false
    // when the second value is not an integer. word is kept as typed, for messages.
    std::optional<RecordKind> kind;
    int id = 0;
    bool number = false;
    QString word;
};

NamedRecord namedRecord(const CommandLine& commandLine, const char* option) {
    const QStringList what =
        commandLine.argumentsOf(QString::fromLatin1(option), 2).value_or(QStringList());
    NamedRecord r;
    r.word = what.value(0);
    r.kind = r.word == QLatin1String("parcela")    ? std::optional(RecordKind::Parcel)
             : r.word == QLatin1String("stavba")   ? std::optional(RecordKind::Building)
             : r.word == QLatin1String("jednotka") ? std::optional(RecordKind::Unit)
                                                   : std::nullopt;
    // toInt sets number to false for text such as "12a" and returns 0, so id alone cannot tell a
    // bad number apart.
    r.id = what.value(1).toInt(&r.number);
    return r;
}

/// The data module of a command that reads or writes the records.
struct ConsoleData {
    // messages and editor are declared before dm, which is built with references to them. They are
    // therefore constructed first and destroyed after dm.
    ConsoleMessages messages;
    NoRecordEditor editor;
    TDM1 dm{messages, editor};

    /// Opens the data folder the command line names; false when it cannot be (said). Throws
    /// DatabaseError.
    bool open(const CommandLine& commandLine) {
        const std::optional<QString> folder = dataFolderOrSaid(commandLine);
        if (!folder)
            return false;
        // A false return from here means the connection did not open. A data folder that cannot be
        // found is handled earlier, by dataFolderOrSaid.
        dm.DataModuleCreate(*folder);
        return dm.ADOConnection.isOpen();
    }
};

/// Watches the title deed of a record.
int watchTitleDeed(const CommandLine& commandLine) {
    // Exit 2 means usage or data-folder errors. Exit 1 means the record is missing or no check has
    // found its title-deed number yet. Exit 0 means the deed is watched, whether newly or already.
    const NamedRecord named = namedRecord(commandLine, "watch-lv");
    if (!named.kind || !named.number) {
        printConsoleLine(stderr, QStringLiteral("Použití: --watch-lv parcela|stavba|jednotka ID"));
        return 2;
    }
    ConsoleData data;
    std::optional<TitleDeedBook::WatchResult> watched;
    try {
        if (!data.open(commandLine))
            return 2;
        // nullopt means the record is not in the database. That is told apart from the outcomes in
        // the switch below.
        watched = TitleDeedRecorder::WatchTitleDeed(data.dm, *named.kind, named.id);
    } catch (const DatabaseError& e) {
        printConsoleLine(stderr, e.message());
        return 2;
    }
    if (!watched) {
        printConsoleLine(
            stderr,
            QStringLiteral("Záznam %1 č. %2 v datové složce není.").arg(named.word).arg(named.id));
        return 1;
    }
    // New leaves the switch and falls through to the message that announces the watch. The other
    // two outcomes return inside it.
    switch (watched->outcome) {
    case TitleDeedBook::Watched::NoTitleDeed:
        printConsoleLine(stderr,
                         QStringLiteral("U záznamu %1 č. %2 zatím žádná kontrola nezjistila "
                                        "číslo LV; zkontrolujte ho nejdřív.")
                             .arg(named.word)
                             .arg(named.id));
        return 1;
    case TitleDeedBook::Watched::Already:
        printConsoleLine(stdout, QStringLiteral("LV %1 se už sleduje.").arg(watched->number));
        return 0;
    case TitleDeedBook::Watched::New:
        break;
    }
    printConsoleLine(stdout, QStringLiteral("LV %1 se sleduje celý; poprvé se přečte při příští "
                                            "kontrole záznamu přes portál.")
                                 .arg(watched->number));
    return 0;
}

} // namespace

// Writes a PDF of a record's checks. The record comes from "--report KIND ID", the output path
// from --out, and the optional period bounds from --od and --do.
int report(const CommandLine& commandLine) {
    const NamedRecord named = namedRecord(commandLine, "report");
    const QString out = commandLine.argumentOf(QStringLiteral("out")).value_or(QString());
    const std::optional<RecordKind> kind = named.kind;
    const bool number = named.number;
    const int id = named.id;
    CheckReport::Period period;
    const std::optional<QString> from = commandLine.argumentOf(QStringLiteral("od"));
    const std::optional<QString> to = commandLine.argumentOf(QStringLiteral("do"));
    // An absent bound leaves the Period member as default-constructed. A bound that is given but
    // cannot be parsed leaves an invalid date, which the check below turns into the usage message.
    if (from)
        period.from = dayOf(*from);
    if (to)
        period.to = dayOf(*to);
    if (!kind || !number || out.isEmpty() || (from && !period.from.isValid()) ||
        (to && !period.to.isValid())) {
        printConsoleLine(stderr, QStringLiteral("Použití: --report parcela|stavba|jednotka ID "
                                                "--out SOUBOR.pdf [--od DEN] [--do DEN], den "
                                                "jako 13. 12. 2026"));
        return 2;
    }
    ConsoleData data;
    try {
        if (!data.open(commandLine))
            return 2;
        // A false return from writePdf means the record was not found (exit 1). Trouble writing
        // the file surfaces as FileError (exit 2).
        if (!CheckReport::writePdf(data.dm, *kind, id, period, out)) {
            printConsoleLine(
                stderr,
                QStringLiteral("Záznam %1 č. %2 v datové složce není.").arg(named.word).arg(id));
            return 1;
        }
    } catch (const FileError& e) {
        printConsoleLine(stderr, e.message());
        return 2;
    } catch (const DatabaseError& e) {
        printConsoleLine(stderr, e.message());
        return 2;
    }
    printConsoleLine(stdout, QStringLiteral("Protokol uložen do %1.").arg(out));
    return 0;
}

namespace {

/// Reads the API key from standard input, checks it with the API and stores it.
int apiKey(const CommandLine& commandLine) {
    // Unlike the data commands, a data folder that cannot be found ends with 1 here. The help text
    // gives this command only the codes 0 and 1.
    const std::optional<QString> dataFolder = dataFolderOrSaid(commandLine);
    if (!dataFolder)
        return 1;
    QTextStream input(stdin);
    // Only the first line of standard input is read, and it is trimmed, so a trailing newline or
    // spaces from echo do not become part of the key.
    const QString key = input.readLine().trimmed();
    if (key.isEmpty()) {
        printConsoleLine(stderr, QStringLiteral("Na standardním vstupu chybí klíč, například: "
                                                "echo KLÍČ | veritam --api-key"));
        return 1;
    }
    // The stored API settings are loaded so that the check below uses them with only the key
    // replaced.
    ApiSettings settings = ApiSettings::load(*dataFolder);
    settings.key = key;
    try {
        // client.account() is the check. If the API rejects the key or cannot be reached, ApiError
        // skips the save, so a key is written only after the API has accepted it.
        ApiClient client(settings);
        const ApiAccount account = client.account();
        FirstStart::prepareDataFolder(*dataFolder);
        ApiSettings::saveKey(*dataFolder, key);
        printConsoleLine(stdout, QStringLiteral("Klíč platí a je uložen. ") + account.text());
        return 0;
    } catch (const ApiError& e) {
        printConsoleLine(stderr, e.message() + QStringLiteral(" Klíč nebyl uložen."));
    } catch (const IniWriteError& e) {
        printConsoleLine(stderr, e.message());
    }
    return 1;
}

/// Reads the mail server's password from standard input and stores it.
int noticePassword(const CommandLine& commandLine) {
    const std::optional<QString> dataFolder = dataFolderOrSaid(commandLine);
    if (!dataFolder)
        return 1;
    QTextStream input(stdin);
    // Unlike the API key, the password is not trimmed, so leading and trailing spaces count. Only
    // an empty first line is rejected.
    const QString password = input.readLine();
    if (password.isEmpty()) {
        printConsoleLine(stderr, QStringLiteral("Na standardním vstupu chybí heslo, například: "
                                                "echo HESLO | veritam --notice-password"));
        return 1;
    }
    try {
        FirstStart::prepareDataFolder(*dataFolder);
        NoticeSettings::savePassword(*dataFolder, password);
    } catch (const IniWriteError& e) {
        printConsoleLine(stderr, e.message());
        return 1;
    }
    printConsoleLine(stdout, QStringLiteral("Heslo k poštovnímu serveru je uloženo."));
    return 0;
}

/// Sends the test notice by every way the settings name.
int testNotice(const CommandLine& commandLine) {
    const std::optional<QString> dataFolder = dataFolderOrSaid(commandLine);
    if (!dataFolder)
        return 1;
    // sendTestNotice returns one line per failed way of sending. An empty list means every
    // configured way succeeded.
    const QStringList failed = sendTestNotice(NoticeSettings::load(*dataFolder));
    for (const QString& line : failed)
        printConsoleLine(stderr, line);
    if (!failed.isEmpty())
        return 1;
    printConsoleLine(stdout, QStringLiteral("Zkušební oznámení odesláno."));
    return 0;
}

using Known = CommandLine::Known;
// Every switch this program accepts, with how many values follow it. A switch not listed here
// makes firstUnknown reject the whole command line, so a new switch must be added here as well as
// handled.
constexpr Known kKnownSwitches[] = {{"autoload"},
                                    {"headless"},
                                    {"files", Known::One},
                                    {"import-records", Known::One},
                                    {"import-codelists", Known::One},
                                    {"extract", Known::One},
                                    {"diff", Known::Two},
                                    {"schedule", Known::OptionalOne},
                                    {"api-key"},
                                    {"notice-password"},
                                    {"test-notice"},
                                    {"verify"},
                                    {"report", Known::Two},
                                    {"watch-lv", Known::Two},
                                    {"watch-successors", Known::Two},
                                    {"out", Known::One},
                                    {"od", Known::One},
                                    {"do", Known::One},
                                    {"help"},
                                    {"h"},
                                    {"?"},
                                    {"version"},
                                    // Qt's own, which a user of a Qt program may give or
                                    // a session manager restoring the window passes.
                                    {"session", Known::One},
                                    {"platform", Known::One},
                                    {"style", Known::One},
                                    {"stylesheet", Known::One},
                                    {"reverse"},
                                    {"qwindowgeometry", Known::One},
                                    {"display", Known::One},
                                    {"webEngineArgs", Known::AllTheRest}};

} // namespace

// Returns the exit code when the start must be refused, or nullopt to go on. An unknown switch
// gets its name, then the full help, both on stderr, and exit 2.
std::optional<int> refuseParameters(const CommandLine& commandLine) {
    if (const auto unknown = commandLine.firstUnknown(kKnownSwitches)) {
        printConsoleLine(stderr,
                         QStringLiteral("Neznámý přepínač nebo parametr „%1“.\n").arg(*unknown));
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Only these windowless modes require the --files folder to exist. A windowed start is not
    // checked here.
    const bool withoutWindow = commandLine.hasSwitch(QStringLiteral("headless")) ||
                               commandLine.hasSwitch(QStringLiteral("import-records")) ||
                               commandLine.hasSwitch(QStringLiteral("import-codelists")) ||
                               commandLine.hasSwitch(QStringLiteral("schedule")) ||
                               commandLine.hasSwitch(QStringLiteral("api-key")) ||
                               commandLine.hasSwitch(QStringLiteral("notice-password")) ||
                               commandLine.hasSwitch(QStringLiteral("test-notice")) ||
                               commandLine.hasSwitch(QStringLiteral("verify")) ||
                               commandLine.hasSwitch(QStringLiteral("watch-lv")) ||
                               commandLine.hasSwitch(QStringLiteral("watch-successors")) ||
                               commandLine.hasSwitch(QStringLiteral("report"));
    const std::optional<QString> folder = commandLine.argumentOf(QStringLiteral("files"));
    if (withoutWindow && folder && !DataFolder::folderExists(*folder)) {
        // "--files" given with no value gets its own message, since there is no folder name to put
        // in the other one.
        printConsoleLine(stderr, folder->isEmpty()
                                     ? QStringLiteral("Chybí datová složka: --files SLOŽKA")
                                     : QStringLiteral("Datová složka %1 neexistuje. Vytvořte ji, "
                                                      "nebo zadejte existující složku.")
                                           .arg(*folder));
        return 2;
    }
    return std::nullopt;
}

// True when the command line carries any of the listed switches.
bool wanted(const CommandLine& commandLine) {
    for (const char* name :
         {"help", "h", "?", "version", "import-codelists", "extract", "diff", "schedule", "api-key",
          "notice-password", "test-notice", "verify", "watch-lv"}) {
        if (commandLine.hasSwitch(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

// The tests run in a fixed order, and the first switch found wins. For example, "--diff a b
// --verify" runs only diff. Anything not matched above the last line goes to importCodeLists.
int run(const CommandLine& commandLine) {
    if (commandLine.hasSwitch(QStringLiteral("help")) ||
        commandLine.hasSwitch(QStringLiteral("h")) || commandLine.hasSwitch(QStringLiteral("?"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (commandLine.hasSwitch(QStringLiteral("version"))) {
        // The version is printed from the VERITAM_VERSION macro as a C string, on stdout, with
        // exit 0.
        std::printf("veritam %s\n", VERITAM_VERSION);
        return 0;
    }
    if (commandLine.hasSwitch(QStringLiteral("diff")))
        return diff(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("schedule")))
        return schedule(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("extract")))
        return extract(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("api-key")))
        return apiKey(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("notice-password")))
        return noticePassword(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("test-notice")))
        return testNotice(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("verify")))
        return verify(commandLine);
    if (commandLine.hasSwitch(QStringLiteral("watch-lv")))
        return watchTitleDeed(commandLine);
    return importCodeLists(commandLine);
}

} // namespace veritam::ConsoleCommands
