/*
 * Runs the window for adding and editing watched records, with one tab per record kind, each
 * holding a navigator, an entry panel bound to the kind's record query and the kind's record list.
 * The constructor only builds the empty frame; attach must follow, since it builds the pages,
 * finds the named controls and wires every signal. Tab changes, closing and Esc all pass through
 * unsavedWork, so no page is left while any kind's query is being edited. Saving a record re-reads
 * its list on that record and starts the first-baseline lookup on the portal. Capture from the
 * portal and CSV import feed records in through the same pages.
 */
#include "entry/TInsert_Form.h"

#include "analysis/LogLines.h"

#include "analysis/ParsedPage.h"
#include "entry/FirstBaseline.h"
#include "entry/RecordCapture.h"
#include "entry/RecordGrid.h"
#include "entry/RecordImport.h"
#include "entry/RecordPanel.h"
#include "platform/UserMessages.h"
#include "portal/PageVerdict.h"
#include "portal/PortalSession.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"
#include "store/RecordKind.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace veritam {

namespace {

// Shown whenever a tab change, import, close or Esc is refused because some kind's query is still
// being edited.
const QString kUnsavedWork =
    QStringLiteral("Data nejsou uložená. Buď práci uložte, nebo data zahoďte. ");

// Page slot and tab index are the enum value, while tabs are added in kAllRecordKinds order, so
// showPage and currentKind agree only while that array lists the kinds in enum order.
int pageIndex(RecordKind kind) {
    return static_cast<int>(kind);
}

} // namespace

// Only the menu, the empty tab widget and the status bar exist after construction; every page
// control member stays null until attach.
TInsert_Form::TInsert_Form(QWidget* parent)
    : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("Insert_Form"));
    setWindowTitle(QStringLiteral("Přidávání a úprava záznamů"));
    resize(788, 596);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new QMenuBar(this);
    QMenu* records = menu->addMenu(QStringLiteral("&Záznamy"));
    ImportRecords_Action = records->addAction(QStringLiteral("&Načíst seznam ze souboru…"));
    ImportRecords_Action->setObjectName(QStringLiteral("ImportRecords_Action"));
    connect(ImportRecords_Action, &QAction::triggered, this, &TInsert_Form::ImportRecordsClick);
    layout->setMenuBar(menu);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 200px; height: 35px; }"));
    layout->addWidget(PageControl1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
}

TInsert_Form::~TInsert_Form() = default;

// Must run once, before the window is shown: the pages need the parts, findControls needs the
// pages, and the signal wiring needs the found controls.
void TInsert_Form::attach(Parts parts) {
    m_parts = std::make_unique<Parts>(std::move(parts));
    for (RecordKind kind : kAllRecordKinds)
        PageControl1->addTab(buildPage(kind), kindTable(kind).listCaption);
    findControls();
    DBRadioGroup5->setEnabled(false);
    // The parcel-type group box is assumed to hold one QButtonGroup, whose button ids
    // DBRadioGroup4Click relies on.
    m_parcelType = DBRadioGroup4->findChild<QButtonGroup*>();
    connect(m_parcelType, &QButtonGroup::idClicked, this, &TInsert_Form::DBRadioGroup4Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Also catches the re-entry of the index being restored below, which the blocker already
        // suppresses.
        if (index == m_shownPage)
            return;
        // A refused switch puts the old tab back with signals blocked, so the guard is not asked
        // again; m_shownPage records the last tab that was accepted.
        if (!PageControl1Changing()) {
            const QSignalBlocker blocker(PageControl1);
            PageControl1->setCurrentIndex(m_shownPage);
            return;
        }
        m_shownPage = index;
        showPlaces(currentKind());
    });
    for (RecordKind kind : kAllRecordKinds) {
        const Dataset& q = m_parts->dm.recordQuery(kind);
        // The query lives in dm, which outlives this window, so capturing it by reference holds.
        // While a record is edited the place lists keep the user's choice rather than following
        // the row.
        connect(&q, &Dataset::currentRowChanged, this, [this, kind, &q] {
            if (isVisible() && currentKind() == kind && !q.isEditing())
                showPlaces(kind);
        });
    }
    // Ctrl+S on any page presses Post on that page's navigator, so the post guard and
    // DBNavigatorClick run just as for a click.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this,
            [this] { navigator(currentKind())->BtnClick(DBNavigator::Post); });
    FormCreate();
}

void TInsert_Form::findControls() {
    // Q_ASSERT only checks in debug builds; in release a name that is not found leaves the member
    // null.
    const auto find = [this]<typename T>(T*& control, const char* name) {
        control = PageControl1->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(control);
    };
    // Each member is found under its own name.
#define VERITAM_FIND(member) find(member, #member)
    VERITAM_FIND(Parcely_DBNavigator);
    VERITAM_FIND(Stavby_DBNavigator);
    VERITAM_FIND(Jednotky_DBNavigator);
    VERITAM_FIND(KU_Hledat_1_Edit);
    VERITAM_FIND(Obec_Hledat_1_Edit);
    VERITAM_FIND(Obec_Hledat_2_Edit);
    VERITAM_FIND(KU1_DBGrid);
    VERITAM_FIND(DBGrid1);
    VERITAM_FIND(DBGrid2);
    VERITAM_FIND(DBGrid3);
    VERITAM_FIND(DBGrid4);
    VERITAM_FIND(DBGrid5);
    VERITAM_FIND(DBGrid6);
    VERITAM_FIND(DBGrid7);
    VERITAM_FIND(DBRadioGroup1);
    VERITAM_FIND(DBRadioGroup2);
    VERITAM_FIND(DBRadioGroup3);
    VERITAM_FIND(DBRadioGroup4);
    VERITAM_FIND(DBRadioGroup5);
    VERITAM_FIND(DBEdit1);
    VERITAM_FIND(DBEdit2);
    VERITAM_FIND(DBEdit3);
    VERITAM_FIND(DBEdit4);
    VERITAM_FIND(DBEdit5);
    VERITAM_FIND(DBEdit6);
    VERITAM_FIND(DBEdit7);
    VERITAM_FIND(DBEdit8);
    VERITAM_FIND(DBCheckBox1);
    VERITAM_FIND(DBCheckBox2);
    VERITAM_FIND(DBCheckBox3);
#undef VERITAM_FIND
}

// Gives each of the three navigators the main window's button images, which arrive through
// attach's parts.
void TInsert_Form::FormCreate() {
    for (DBNavigator* n : {Parcely_DBNavigator, Stavby_DBNavigator, Jednotky_DBNavigator})
        n->DecorateNavigator(m_parts->images, true);
}

TInsert_Form::Page& TInsert_Form::page(RecordKind kind) {
    return m_pages[static_cast<std::size_t>(pageIndex(kind))];
}

const TInsert_Form::Page& TInsert_Form::page(RecordKind kind) const {
    return m_pages[static_cast<std::size_t>(pageIndex(kind))];
}

DBNavigator* TInsert_Form::navigator(RecordKind kind) const {
    return page(kind).navigator;
}

// The clamp maps an index of -1, when no tab exists, to the first kind rather than indexing
// outside the array.
RecordKind TInsert_Form::currentKind() const {
    return kAllRecordKinds[static_cast<std::size_t>(
        std::clamp(PageControl1->currentIndex(), 0, 2))];
}

// Goes through currentChanged, so with unsaved work elsewhere the tab stays where it was and
// callers must check currentKind afterwards.
void TInsert_Form::showPage(RecordKind kind) {
    PageControl1->setCurrentIndex(pageIndex(kind));
}

QWidget* TInsert_Form::buildPage(RecordKind kind) {
    TDM1& dm = m_parts->dm;
    const KindTable& t = kindTable(kind);
    Dataset& q = dm.recordQuery(kind);
    Page& p = page(kind);
    auto* w = new QWidget(PageControl1);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(4, 4, 4, 4);
    // The navigator's object name comes from the kind table; findControls later finds the three
    // navigator members under exactly those names.
    p.navigator = new DBNavigator(q, m_parts->messages, w);
    p.navigator->setObjectName(t.editorNavigator);
    // The name is read from the query's current row each time it is asked for, so it follows the
    // row rather than the row at build time.
    p.navigator->setRecordName(
        [&q, kind] { return LogLines::named(WatchedRecord::read(kind, q)); });
    connect(p.navigator, &DBNavigator::clicked, this,
            [this, kind](DBNavigator::Button b) { DBNavigatorClick(kind, b); });
    layout->addWidget(p.navigator);

    p.panel = new RecordPanel(kind, dm, m_parts->messages, w);
    p.panel->setAutoFillBackground(true);
    QPalette palette = p.panel->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(t.listColour));
    p.panel->setPalette(palette);
    layout->addWidget(p.panel);
    connect(p.panel, &RecordPanel::noted, this, &TInsert_Form::setStatusText);
    // Posting is allowed only when the panel gives no refusal text; a non-empty text is shown and
    // the post stops.
    p.navigator->setPostGuard([this, panel = p.panel] {
        const QString why = panel->refused();
        if (!why.isEmpty())
            m_parts->messages.showMessage(why);
        return why.isEmpty();
    });
    // Each kind's search narrows its first code list by name.
    static constexpr void (TInsert_Form::*searched[])() = {&TInsert_Form::KU_Hledat_1_EditChange,
                                                           &TInsert_Form::Obec_Hledat_1_EditChange,
                                                           &TInsert_Form::Obec_Hledat_2_EditChange};
    // The array is indexed by the same enum value as the page, so a parcel page calls
    // KU_Hledat_1_EditChange, a building page Obec_Hledat_1_EditChange and a unit page
    // Obec_Hledat_2_EditChange.
    connect(p.panel->search(), &QLineEdit::textChanged, this,
            searched[static_cast<std::size_t>(pageIndex(kind))]);

    p.list = editorGrid(t.editorList, q, t.editorColumns, w);
    connect(p.list, &QAbstractItemView::doubleClicked, this,
            [this, kind] { DBGridDblClick(kind); });
    layout->addWidget(p.list, 1);
    // Each page starts read-only; only Insert and Edit in DBNavigatorClick open it.
    setPageReadOnly(kind, true);
    return w;
}

void TInsert_Form::setPageReadOnly(RecordKind kind, bool readOnly) {
    page(kind).panel->setReadOnly(readOnly);
}

// ---------------------------------------------------------------------------
// The record rules' reach into the window

void TInsert_Form::clearSearchBox(SearchBox box) {
    // Any box other than the two named ones is taken as the units page's municipality search.
    QLineEdit* edit = box == SearchBox::KU_Hledat_1_Edit     ? KU_Hledat_1_Edit
                      : box == SearchBox::Obec_Hledat_1_Edit ? Obec_Hledat_1_Edit
                                                             : Obec_Hledat_2_Edit;
    // The members are null before attach, when the record rules may already call in.
    if (!edit)
        return;
    // An edit already empty lists everything already; the change action runs otherwise.
    edit->clear();
}

void TInsert_Form::setStatusText(const QString& text) {
    StatusBar1->showMessage(text);
    // repaint paints at once rather than on the next event-loop pass, so a status set just before
    // a blocking call such as the portal lookup in storeBaseline shows during that call.
    StatusBar1->repaint();
}

QString TInsert_Form::statusText() const {
    return StatusBar1->currentMessage();
}

void TInsert_Form::setOriginGroupEnabled(bool enabled) {
    // The flag is kept even while the group box is not yet found, so originGroupEnabled reports
    // what the rules asked for.
    m_originGroupEnabled = enabled;
    if (DBRadioGroup5)
        DBRadioGroup5->setEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Handlers

void TInsert_Form::narrow(RecordKind kind, const QString& text) {
    // Only the kind's first place column is searched; its list is re-queried with the text wrapped
    // in % as a contains-pattern.
    const PlaceColumn& searched = kindTable(kind).places.front();
    Dataset& codeList = m_parts->dm.*searched.list;
    codeList.setParam(QStringLiteral("par_nazev"), u'%' + text + u'%');
    m_parts->dm.Obnovit_Query(codeList);
    // Only the row the search names is chosen: the one whose name was typed whole, or the
    // only one left. Otherwise the user picks; the first row is no choice of theirs.
    const int name = codeList.fieldIndex(searched.nameField);
    const QString typed = text.trimmed();
    // For typed "Brno" and rows "Brno" and "Brno-venkov", only row 0 equals the typed text and is
    // chosen; two rows both named "Brno" choose none.
    int named = -1;
    for (int r = 0; r < codeList.recordCount(); ++r) {
        if (codeList.rowValue(r, name).toString().compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (named >= 0) { // the same name in two districts
            named = -1;
            break;
        }
        named = r;
    }
    // A single remaining row is chosen only for non-empty text; after the search is cleared a
    // one-row list stays unchosen.
    if (named < 0 && codeList.recordCount() == 1 && !typed.isEmpty())
        named = 0;
    if (named >= 0)
        codeList.setCurrentRow(named);
    else
        codeList.clearCurrentRow();
    // The nothing-found mark needs both typed text and an empty result, so an empty search never
    // shows it.
    page(kind).panel->showNothingFound(!typed.isEmpty() && codeList.recordCount() == 0);
}

void TInsert_Form::KU_Hledat_1_EditChange() {
    narrow(RecordKind::Parcel, KU_Hledat_1_Edit->text());
}

void TInsert_Form::Obec_Hledat_1_EditChange() {
    narrow(RecordKind::Building, Obec_Hledat_1_Edit->text());
}

void TInsert_Form::Obec_Hledat_2_EditChange() {
    narrow(RecordKind::Unit, Obec_Hledat_2_Edit->text());
}

// Each place column of the kind puts the current record's value onto its code list, or a null
// value when the query has no current row.
void TInsert_Form::showPlaces(RecordKind kind) {
    TDM1& dm = m_parts->dm;
    const Dataset& q = dm.recordQuery(kind);
    for (const PlaceColumn& place : kindTable(kind).places)
        dm.Rules.putOnPlace(place, q.currentRow() >= 0 ? q.value(place.column) : QVariant());
}

// Re-reading moves the query's position; locate puts it back on `id` when that is positive and the
// query opened.
void TInsert_Form::refreshOn(RecordKind kind, int id) {
    Dataset& q = m_parts->dm.recordQuery(kind);
    m_parts->dm.Obnovit_Query(q);
    if (id > 0 && q.isOpen())
        q.locate(QStringLiteral("ID"), id);
}

// Button id 0 of the parcel-type group stands for the case with no origin; any other type enables
// the origin group.
void TInsert_Form::DBRadioGroup4Click() {
    const QAbstractButton* pkn = m_parcelType->button(0);
    setOriginGroupEnabled(!pkn->isChecked());
}

void TInsert_Form::DBNavigatorClick(RecordKind kind, DBNavigator::Button button) {
    // Every other button, Post and Cancel among them, leaves the page read-only again.
    const bool editable = button == DBNavigator::Insert || button == DBNavigator::Edit;
    setPageReadOnly(kind, !editable);
    if (button == DBNavigator::Insert)
        page(kind).panel->search()->setFocus();
    // A new record has no place yet; otherwise the lists show the record's.
    const auto placesShown = qScopeGuard([this, kind] { showPlaces(kind); });
    if (button != DBNavigator::Post)
        return;
    // The saved record: the newest one after an insert, else the one that was edited.
    TDM1& dm = m_parts->dm;
    // A reference to the rules' flag: it is cleared here so the next edit-and-post of an existing
    // record does not count as an insert.
    bool& inserted = dm.Rules.newRecordInserted(kind);
    Dataset& q = dm.recordQuery(kind);
    int id = q.currentRow() >= 0 ? q.integer(QStringLiteral("ID")) : 0;
    if (inserted) {
        inserted = false;
        // After an insert the saved record is taken as the one with the table's highest ID.
        id = dm.GetMaxId(kindTable(kind).recordTable, QStringLiteral("ID")).toInt();
    }
    // The saved record stays the current one.
    refreshOn(kind, id);
    // After a parcel is saved the origin choice stays off until the next click on the parcel type.
    if (kind == RecordKind::Parcel)
        setOriginGroupEnabled(false);
    // Without a saved ID, zero when there was no current row, no baseline is looked up.
    if (id > 0)
        storeBaseline(kind, id);
}

void TInsert_Form::storeBaseline(RecordKind kind, int id) {
    TDM1& dm = m_parts->dm;
    setStatusText(QStringLiteral("Hledám nemovitost na portálu…"));
    FirstBaseline baseline;
    try {
        // The portal lookup blocks; any std::exception is shown as an error while the record
        // itself stays saved.
        baseline = StoreFirstBaseline(dm, m_parts->portal, kind, id);
    } catch (const std::exception& e) {
        setStatusText(QString());
        m_parts->messages.showError(errorText(e));
        refreshOn(kind, id);
        return;
    }
    setStatusText(QString());
    // The list is re-read on the saved record on both paths, after the baseline procedure has run.
    refreshOn(kind, id);
    switch (baseline.result) {
    case FirstBaseline::Result::Stored:
        return;
    // NotShown always reports its reason; NotLookedUp and Refused report only when they carry one,
    // adding that the baseline is taken at the next check.
    case FirstBaseline::Result::NotShown:
        m_parts->messages.showError(baseline.why);
        return;
    case FirstBaseline::Result::NotLookedUp:
    case FirstBaseline::Result::Refused:
        if (!baseline.why.isEmpty())
            m_parts->messages.showError(
                baseline.why + QStringLiteral("\n\nZáznam je uložen. Výchozí stav nemovitosti se "
                                              "zaznamená při příští kontrole."));
        return;
    }
}

void TInsert_Form::DBGridDblClick(RecordKind kind) {
    Dataset& q = m_parts->dm.recordQuery(kind);
    // No row to show, or a row being edited, makes the double-click do nothing.
    if (q.currentRow() < 0 || q.isEditing())
        return;
    try {
        // The operation object spans the showObject call and ends when the block is left, thrown
        // error included.
        const PortalSession::Operation operation(m_parts->portal);
        m_parts->portal.showObject(WatchedRecord::read(kind, q));
    } catch (const PortalError& e) {
        m_parts->messages.showError(e.message());
    }
}

bool TInsert_Form::CaptureRecord(RecordKind kind, const QString& markup) {
    TDM1& dm = m_parts->dm;
    const ParsedPage page(markup);
    // A refused page is reported before the window is even shown, and false tells the caller
    // nothing was started.
    if (const QString why = CaptureRefusal(kind, page); !why.isEmpty()) {
        m_parts->messages.showMessage(why);
        return false;
    }
    show();
    raise();
    activateWindow();
    showPage(kind);
    // True still: the captured page was valid, only the unsaved-work guard kept the user on the
    // other page.
    if (currentKind() != kind)
        return true; // the guard kept unsaved work on another page
    navigator(kind)->BtnClick(DBNavigator::Insert);
    Dataset& q = dm.recordQuery(kind);
    // When the navigator did not enter insert mode, nothing is filled in.
    if (q.state() != Dataset::State::Insert)
        return true;
    try {
        const QString note = CaptureFromPage(dm, kind, page, [this](const QString& column) {
            // Filling the parcel type does not click a button, so idClicked is not emitted; the
            // handler is called here to set the origin group to match.
            if (column == QLatin1String("typ_parcely"))
                DBRadioGroup4Click();
        });
        if (!note.isEmpty())
            m_parts->messages.showMessage(note);
    } catch (const DatabaseError& e) {
        m_parts->messages.showError(e.message());
    }
    return true;
}

void TInsert_Form::ImportRecordsClick() {
    // The import ends by re-reading every kind's query, so it waits until no page is being edited.
    if (!PageControl1Changing())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Načíst seznam sledovaných nemovitostí"), QDir::homePath(),
        QStringLiteral("Soubory CSV (*.csv *.txt);;Všechny soubory (*)"));
    if (!path.isEmpty())
        importRecords(path);
}

void TInsert_Form::importRecords(const QString& path) {
    TDM1& dm = m_parts->dm;
    RecordImport::Summary summary;
    QString note;
    try {
        const RecordImport import = RecordImport::read(path);
        note = import.note();
        QProgressDialog progress(QStringLiteral("Načítám seznam a hledám záznamy na portálu…"),
                                 QStringLiteral("Přerušit"), 0,
                                 static_cast<int>(import.rows().size()), this);
        progress.setWindowTitle(windowTitle());
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        // The callback moves the progress bar and shows the current row; returning false after
        // Cancel tells the run to stop.
        summary = import.run(dm.dataFolder(), m_parts->portal,
                             [&](const RecordImport::Outcome& row, int done, int) {
                                 progress.setValue(done);
                                 progress.setLabelText(row.text());
                                 return !progress.wasCanceled();
                             });
    } catch (const ImportError& e) {
        // Both reading the file and running it sit inside the try, so any ImportError ends here
        // before the lists are re-read.
        m_parts->messages.showError(e.message() + QStringLiteral(" Nic nebylo uloženo."));
        return;
    }
    for (RecordKind kind : kAllRecordKinds)
        dm.Obnovit_Query(dm.recordQuery(kind));
    // The rows that need the user, the first few of them, below the total.
    QStringList lines{summary.text()};
    if (!note.isEmpty())
        lines.prepend(note);
    if (!summary.portalRefusal.isEmpty())
        lines.append(summary.refusalText());
    // shown counts every row that needs the user while only its first ten are listed; with 13 such
    // rows, rows 1 to 10 appear and then "… a další (3)".
    int shown = 0;
    for (const RecordImport::Outcome& row : summary.rows)
        if (row.result != RecordImport::Outcome::Result::Baseline && shown++ < 10)
            lines.append(row.text());
    if (shown > 10)
        lines.append(QStringLiteral("… a další (%1).").arg(shown - 10));
    const QString text = lines.join(QStringLiteral("\n\n"));
    // Any refused row, any row without a result or a portal refusal turns the summary into an
    // error message.
    if (summary.refused + summary.without > 0 || !summary.portalRefusal.isEmpty())
        m_parts->messages.showError(text);
    else
        m_parts->messages.showMessage(text);
}

// Before attach there are no queries to edit, so nothing is unsaved.
bool TInsert_Form::unsavedWork() const {
    if (!m_parts)
        return false;
    for (RecordKind kind : kAllRecordKinds)
        if (m_parts->dm.recordQuery(kind).isEditing())
            return true;
    return false;
}

// Checks all kinds, not just the shown one, since an edit on a hidden page would otherwise be left
// behind.
bool TInsert_Form::PageControl1Changing() {
    if (!unsavedWork())
        return true;
    m_parts->messages.showMessage(kUnsavedWork);
    return false;
}

void TInsert_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, keep the lists as they are; a
    // show by the program refreshes the current page's places unless a record is being edited.
    if (m_parts && !event->spontaneous() && !m_parts->dm.recordQuery(currentKind()).isEditing())
        showPlaces(currentKind());
}

void TInsert_Form::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while any kind's query is being edited.
    if (unsavedWork()) {
        m_parts->messages.showMessage(kUnsavedWork);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TInsert_Form::reject() {
    // Editing on the shown page asks first; Cancel is pressed only on Yes, and the window stays
    // open either way.
    if (m_parts && m_parts->dm.recordQuery(currentKind()).isEditing()) {
        // A stray Esc must not throw typed work away unasked.
        if (QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("Neuložené údaje záznamu se zahodí. Pokračovat?"),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No) == QMessageBox::Yes)
            navigator(currentKind())->BtnClick(DBNavigator::Cancel);
        return;
    }
    // An edit on another page cannot be cancelled from here, so the user is only told.
    if (unsavedWork()) {
        m_parts->messages.showMessage(kUnsavedWork);
        return;
    }
    QDialog::reject();
}

} // namespace veritam
