/*
 * Main window of the program. Construction builds only the fixed parts: the button bar, the log,
 * the status line and the menu. The record lists, the full check run and the button connections
 * come later, when attach receives the Parts (data module, portal, dialogs). Until attach runs,
 * menu actions that need the Parts return at once, and the bar buttons do nothing. Once attached,
 * the window lays the lists out in equal shares of its height and lets one list be maximised. It
 * also acts as the full run's outlet for log lines, status, enabling controls and the closing
 * summary.
 */
#include "app/TMain_Form.h"

#include "analysis/LogLines.h"
#include "analysis/SuccessorRecords.h"
#include "analysis/TitleDeedRecorder.h"
#include "app/CodeListSetup.h"
#include "app/DesktopNotification.h"
#include "app/NoticeAfterRun.h"
#include "app/ProcessSettings.h"
#include "app/RecordListPanel.h"
#include "app/TLog_Form.h"
#include "check/FullCheckRun.h"
#include "check/SingleCheck.h"
#include "entry/FirstBaseline.h"
#include "entry/RecordGrid.h"
#include "entry/TInsert_Form.h"
#include "history/TLvHistorie_Form.h"
#include "history/TRizeni_Form.h"
#include "history/TZmeny_Form.h"
#include "platform/UserMessages.h"
#include "portal/CheckSettings.h"
#include "portal/PageVerdict.h"
#include "portal/PortalCredentials.h"
#include "portal/PortalSession.h"
#include "portal/TBrowser_Form.h"
#include "settings/TAbout_Form.h"
#include "settings/TApi_Form.h"
#include "settings/TAuto_Form.h"
#include "settings/TOznameni_Form.h"
#include "settings/TUpozorneni_Form.h"
#include "store/DatabaseError.h"
#include "store/DatasetModel.h"
#include "store/Journal.h"
#include "store/ProceedingBook.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace veritam {

namespace {

// The model gets the fields and titles in the listed order, so model column i is columns[i]. The
// width loop below relies on that same index.
void bindColumns(RecordGrid* grid, const std::vector<GridColumn>& columns) {
    QList<DatasetModel::Column> list;
    for (const GridColumn& c : columns)
        list.append({c.field, c.title});
    grid->datasetModel().setColumns(list);
    grid->reserveSortArrow(); // before the widths, which leave room for the arrow
    // The specified widths stay the least; a title or a date they would cut widens them.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        grid->setReadableWidth(i, columns[i].width);
}

/// An icon of the desktop's theme, or one of Qt's own where the theme has none.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

// Shared by atBarSize and barButton so that the drawn picture and the button's icon size agree.
constexpr QSize kBarIconSize(32, 32);

/// The icon drawn at the bar's size: an icon that has only smaller pictures (Qt's own
/// icons, some themes) would otherwise show smaller than its neighbours.
QIcon atBarSize(const QIcon& icon) {
    // Qt hands back at most the requested size, and a smaller picture when the icon has no larger
    // one.
    const QPixmap best = icon.pixmap(kBarIconSize);
    // A null pixmap (no picture at all) or one already at 32×32 is returned unchanged.
    if (best.isNull() || best.size() == kBarIconSize)
        return icon;
    // Transparent canvas: a 16×16 picture is scaled to 32×32, and a 16×24 one to 21×32 centred
    // with transparent sides.
    QPixmap scaled(kBarIconSize);
    scaled.fill(Qt::transparent);
    const QPixmap drawn = best.scaled(kBarIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&scaled);
    painter.drawPixmap(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, drawn.size(), scaled.rect()), drawn);
    return QIcon(scaled);
}

QToolButton* barButton(QWidget* bar, const char* objectName, const char* caption, int width,
                       const QIcon& icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(QString::fromUtf8(caption));
    b->setIcon(atBarSize(icon));
    b->setIconSize(kBarIconSize);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The specified widths fit the captions in the original font; a wider font widens the
    // button, so that no caption is ever cut, however small the window.
    b->setFixedHeight(66);
    // Never narrower than the given width or than the caption needs: width 80 with a size hint of
    // 95 gives 95.
    b->setMinimumWidth(std::max(width, b->sizeHint().width()));
    // The caption doubles as the tooltip; Rizeni_Button gets a longer one after it is made.
    b->setToolTip(b->text());
    b->setFocusPolicy(Qt::NoFocus); // the focused list stays the current list
    return b;
}

} // namespace

// Settings are resolved first, then the fixed parts of the window are built. The lists wait for
// attach, which needs the data module.
TMain_Form::TMain_Form(ProcessSettings& settings, const CommandLine& commandLine,
                       UserMessages& messages, QWidget* parent)
    : QMainWindow(parent)
    , m_settings(settings)
    , m_messages(messages) {
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QStringLiteral("Veritam"));
    FormCreate(commandLine);
    buildLayout();
    // Ten navigation and editing icons, each taken from the theme with a Qt picture where the
    // theme lacks it.
    ImageList = {themeIcon("go-first", QStyle::SP_MediaSkipBackward),
                 themeIcon("go-previous", QStyle::SP_ArrowBack),
                 themeIcon("go-next", QStyle::SP_ArrowForward),
                 themeIcon("go-last", QStyle::SP_MediaSkipForward),
                 themeIcon("list-add", QStyle::SP_FileDialogNewFolder),
                 themeIcon("edit-delete", QStyle::SP_TrashIcon),
                 themeIcon("document-edit", QStyle::SP_FileDialogDetailedView),
                 themeIcon("document-save", QStyle::SP_DialogSaveButton),
                 themeIcon("dialog-cancel", QStyle::SP_DialogCancelButton),
                 themeIcon("view-refresh", QStyle::SP_BrowserReload)};
}

TMain_Form::~TMain_Form() {
    // The children go after this: a focus they give up must not call back into a window
    // that is no more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TMain_Form::FormCreate(const CommandLine& commandLine) {
    try {
        // A missing data home is reported rather than passed on: the window is still built, with
        // the settings as far as resolving got.
        resolveProcessSettings(m_settings, commandLine, QCoreApplication::applicationFilePath());
    } catch (const NoDataHomeError& e) {
        m_messages.showError(QString::fromUtf8(e.what()));
    }
}

// Zero-margin vertical stack: the bar at index 0 and the log after it. buildLists later inserts
// the list panels at indexes 1 to 4, between the two, so the bar must stay first.
void TMain_Form::buildLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Horni_Panel = new QWidget(central);
    Horni_Panel->setObjectName(QStringLiteral("Horni_Panel"));
    // 68 = the 66-pixel buttons plus the 1-pixel margins above and below.
    Horni_Panel->setFixedHeight(68);
    auto* bar = new QHBoxLayout(Horni_Panel);
    bar->setContentsMargins(1, 1, 1, 1);
    bar->setSpacing(0);
    Insert_Button = barButton(Horni_Panel, "Insert_Button", "Nový a upravit", 96,
                              themeIcon("document-new", QStyle::SP_FileDialogNewFolder));
    OtevriHistorii_button =
        barButton(Horni_Panel, "OtevriHistorii_button", "Otevřít historii", 97,
                  themeIcon("document-open-recent", QStyle::SP_FileDialogDetailedView));
    Rizeni_Button = barButton(Horni_Panel, "Rizeni_Button", "Řízení", 80,
                              themeIcon("view-list-details", QStyle::SP_FileDialogListView));
    Rizeni_Button->setToolTip(QStringLiteral("Řízení na sledovaných objektech: jejich stav, "
                                             "kroky a jak skončila"));
    http_SpeedButton = barButton(Horni_Panel, "http_SpeedButton", "Nahlížení do KN", 127,
                                 themeIcon("internet-web-browser", QStyle::SP_DriveNetIcon));
    Kontrola_Jednoho = barButton(Horni_Panel, "Kontrola_Jednoho", "Zkontrolovat 1 záznam", 120,
                                 themeIcon("view-refresh", QStyle::SP_BrowserReload));
    Kontrola_Button = barButton(Horni_Panel, "Kontrola_Button", "Zkontrolovat záznamy", 120,
                                themeIcon("system-run", QStyle::SP_MediaPlay));
    Prerusit_Button = barButton(Horni_Panel, "Prerusit_Button", "Přerušit", 120,
                                themeIcon("process-stop", QStyle::SP_BrowserStop));
    // Shown only while a run has the other controls disabled; see ZapnoutOvladaciZarizeni.
    Prerusit_Button->hide();
    for (QToolButton* b : {Insert_Button, OtevriHistorii_button, Rizeni_Button, http_SpeedButton,
                           Kontrola_Jednoho, Kontrola_Button, Prerusit_Button})
        bar->addWidget(b);
    // The stretch keeps the buttons packed to the left at their own widths.
    bar->addStretch();
    layout->addWidget(Horni_Panel);

    Log_Memo = new QPlainTextEdit(central);
    Log_Memo->setPlaceholderText(QStringLiteral("Zde se vypisuje průběh kontroly."));
    Log_Memo->setObjectName(QStringLiteral("Log_Memo"));
    Log_Memo->setReadOnly(true);
    Log_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log takes what the lists leave, down to nothing on a small screen.
    Log_Memo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // Stretch 1 together with the Ignored vertical policy lets the log absorb whatever height the
    // capped lists leave.
    layout->addWidget(Log_Memo, 1);
    setCentralWidget(central);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    RunProgress = new QProgressBar(this);
    RunProgress->setMaximumWidth(240);
    RunProgress->hide();
    // The status text takes the line's width; the progress bar sits at the right, hidden until
    // setStatus gets text.
    statusBar()->addWidget(StatusBar1, 1);
    statusBar()->addPermanentWidget(RunProgress);
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(false);

    buildMenu();
    fitToScreen();
}

void TMain_Form::fitToScreen() {
    // Client size 890×734 plus the menu bar, whose height comes out of the same window.
    QSize size(890, 734 + menuBar()->sizeHint().height());
    const QScreen* screen = this->screen();
    // With no screen yet, the size is used without bounding or centring.
    if (!screen) {
        resize(size);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame is known once the window is shown; until then the title bar is estimated.
    QMargins frame(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    if (const QWindow* window = windowHandle(); window && isVisible())
        frame = window->frameMargins();
    // Window plus frame must fit the available area. On a 728-pixel-high area with a 30-pixel
    // title bar, the height is capped at 698.
    size = size.boundedTo(available.size().shrunkBy(frame));
    resize(size);
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size,
                                             available.marginsRemoved(frame));
    // move() places the frame's corner, so the centred client rectangle is shifted back by the
    // frame's left and top.
    move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

// The menu exists before attach, so each action that uses the Parts first returns while m_parts is
// null.
void TMain_Form::buildMenu() {
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Nastavení"));
    settings->addAction(QStringLiteral("Automatická kontrola"), this, [this] {
        if (!m_parts)
            return;
        TAuto_Form& schedule = m_parts->schedule;
        centreOver(schedule);
        // The schedule window is not modal; raise and activate bring it forward when it is already
        // open behind.
        schedule.show();
        schedule.raise();
        schedule.activateWindow();
    });
    // A user who said "Později" at the first start, or whose download failed, is not stuck.
    settings->addAction(QStringLiteral("Aktualizovat číselníky…"), this, [this] {
        if (m_parts)
            CodeListSetup::offer(this, m_parts->dm, !CodeListSetup::codeListsEmpty(m_parts->dm));
    });
    settings->addAction(QStringLiteral("Zadat heslo do CUZK"), this, [this] {
        if (!m_parts)
            return;
        centreOver(m_parts->about);
        m_parts->about.exec();
    });
    settings->addAction(QStringLiteral("Klíč k API katastru…"), this, [this] {
        if (!m_parts)
            return;
        centreOver(m_parts->api);
        m_parts->api.exec();
        // The check source may have changed in the API dialog, so the lists' note is set again.
        showSourceNote();
    });
    settings->addAction(QStringLiteral("Oznámení e-mailem…"), this, [this] {
        if (!m_parts)
            return;
        centreOver(m_parts->notices);
        m_parts->notices.exec();
    });
    settings->addAction(QStringLiteral("Ověřit záznamy…"), this, &TMain_Form::verifyJournal);
    menuBar()->addAction(QStringLiteral("Upozornění !!!"), this, [this] {
        if (!m_parts)
            return;
        centreOver(m_parts->notice);
        // Shown without blocking, unlike the dialogs above, which use exec.
        m_parts->notice.show();
    });
}

// Copies the Parts and builds the lists on the data module. It then creates the run over the
// settings' two auto-start flags by reference, and connects the bar buttons, which do nothing
// before this.
void TMain_Form::attach(const Parts& parts) {
    m_parts = std::make_unique<Parts>(parts);
    buildLists();
    m_run = std::make_unique<FullCheckRun>(parts.dm, parts.portal, *this,
                                           m_settings.AutoStartRequested, m_settings.AutoRunActive);
    // Only an automatic run's end goes through noticeAfterRun, whose lines land in the log.
    m_run->onAutomaticRunEnded = [this] {
        noticeAfterRun(*m_run, m_settings.DataFolder,
                       [this](const QString& line) { addLogLine(line); });
    };
    connect(Kontrola_Button, &QToolButton::clicked, this, &TMain_Form::Kontrola_ButtonClick);
    connect(Prerusit_Button, &QToolButton::clicked, this, &TMain_Form::Prerusit_ButtonClick);
    connect(Kontrola_Jednoho, &QToolButton::clicked, this, &TMain_Form::Kontrola_JednohoClick);
    // The button checks the current record of the list with the focus: it says which.
    connect(qApp, &QApplication::focusChanged, this, &TMain_Form::nameSingleCheckRecord);
    for (RecordKind kind : kAllRecordKinds)
        connect(&parts.dm.recordQuery(kind), &Dataset::currentRowChanged, this,
                &TMain_Form::nameSingleCheckRecord);
    // Called once so that the tooltip is right before any focus or row change.
    nameSingleCheckRecord();
    connect(Insert_Button, &QToolButton::clicked, this, &TMain_Form::Insert_ButtonClick);
    connect(OtevriHistorii_button, &QToolButton::clicked, this,
            &TMain_Form::OtevriHistorii_buttonClick);
    connect(http_SpeedButton, &QToolButton::clicked, this, &TMain_Form::http_SpeedButtonClick);
    connect(Rizeni_Button, &QToolButton::clicked, this, &TMain_Form::Rizeni_ButtonClick);
}

// Each kind's panel goes in at 1 + the kind's value, so with the bar at 0 the three kinds take 1–3
// and the title deeds panel takes 4, above the log. This relies on the kinds being 0, 1 and 2, as
// panelOf does.
void TMain_Form::buildLists() {
    TDM1& dm = m_parts->dm;
    auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
    const auto panel = [&](RecordKind kind, const char* panelName, const char* gridName) {
        const KindTable& k = kindTable(kind);
        auto* p = new RecordListPanel(k.listCaption, QColor::fromRgb(k.listColour),
                                      dm.recordSource(kind), centralWidget());
        p->setObjectName(QString::fromLatin1(panelName));
        p->grid()->setObjectName(QString::fromLatin1(gridName));
        bindColumns(p->grid(), k.columns);
        layout->insertWidget(1 + static_cast<int>(kind), p);
        return p;
    };
    Parcely_Panel = panel(RecordKind::Parcel, "Parcely_Panel", "Parcely_DBGrid");
    Stavby_Panel = panel(RecordKind::Building, "Stavby_Panel", "Stavby_DBGrid");
    Jednotky_Panel = panel(RecordKind::Unit, "Jednotky_Panel", "Jednotky_DBGrid");
    Lv_Panel = new RecordListPanel(QStringLiteral("LISTY VLASTNICTVÍ"), QColor(0xE6F2DA),
                                   dm.Lv_DataSource, centralWidget());
    Lv_Panel->setObjectName(QStringLiteral("Lv_Panel"));
    Lv_DBGrid = Lv_Panel->grid();
    Lv_DBGrid->setObjectName(QStringLiteral("Lv_DBGrid"));
    bindColumns(Lv_DBGrid,
                {{QStringLiteral("cislo_lv"), QStringLiteral("Číslo LV"), 60},
                 {QStringLiteral("nazev_uzemi"), QStringLiteral("Katastrální území"), 120},
                 {QStringLiteral("nazev"), QStringLiteral("Vlastní název"), 130},
                 {QStringLiteral("pres"), QStringLiteral("Čte se přes"), 190},
                 {QStringLiteral("posledni_kontrola"), QStringLiteral("Poslední kontrola"), 110},
                 {QStringLiteral("kontrolovat"), QStringLiteral("Kontrolováno"), 71},
                 {QStringLiteral("sledovat_nove"), QStringLiteral("Sledovat nové"), 80},
                 {QStringLiteral("zmena_objekty"), QStringLiteral("Objekty"), 50},
                 {QStringLiteral("zmena_vlastnici"), QStringLiteral("Vlastníci"), 46}});
    layout->insertWidget(4, Lv_Panel);
    // The title deeds panel shows only while its list has rows.
    Lv_Panel->setVisible(dm.Lv_Query.recordCount() > 0);
    connect(&dm.Lv_DataSource, &QAbstractItemModel::modelReset, this, [this] {
        if (!Log_Memo->isVisible()) // a list maximised stays alone
            return;
        Lv_Panel->setVisible(m_parts->dm.Lv_Query.recordCount() > 0);
        // The deeds panel's visibility may have changed, so the shares are recomputed as fifths or
        // quarters.
        FormResize();
    });
    connect(Lv_DBGrid, &QAbstractItemView::clicked, this, &TMain_Form::Lv_DBGridCellClick);
    connect(Lv_DBGrid, &QAbstractItemView::doubleClicked, this, &TMain_Form::openTitleDeedHistory);
    connect(Lv_Panel, &RecordListPanel::normClicked, this, [this] { norm(Lv_Panel); });
    connect(Lv_Panel, &RecordListPanel::maxClicked, this, [this] { max(Lv_Panel); });
    Parcely_DBGrid = Parcely_Panel->grid();
    Stavby_DBGrid = Stavby_Panel->grid();
    Jednotky_DBGrid = Jednotky_Panel->grid();

    connect(Parcely_Panel, &RecordListPanel::normClicked, this,
            &TMain_Form::Parcely_Norm_SpeedButtonClick);
    connect(Stavby_Panel, &RecordListPanel::normClicked, this, &TMain_Form::SpeedButton1Click);
    connect(Jednotky_Panel, &RecordListPanel::normClicked, this, &TMain_Form::SpeedButton4Click);
    connect(Parcely_Panel, &RecordListPanel::maxClicked, this,
            &TMain_Form::Parcely_Max_SpeedButtonClick);
    connect(Stavby_Panel, &RecordListPanel::maxClicked, this, &TMain_Form::SpeedButton3Click);
    connect(Jednotky_Panel, &RecordListPanel::maxClicked, this, &TMain_Form::SpeedButton5Click);
    connect(Parcely_DBGrid, &RecordGrid::cellClicked, this, &TMain_Form::Parcely_DBGridCellClick);
    connect(Stavby_DBGrid, &RecordGrid::cellClicked, this, &TMain_Form::Stavby_DBGridCellClick);
    connect(Jednotky_DBGrid, &RecordGrid::cellClicked, this, &TMain_Form::Jednotky_DBGridCellClick);
    connect(Parcely_DBGrid, &RecordGrid::titleClicked, this, &TMain_Form::Parcely_DBGridTitleClick);
    connect(Stavby_DBGrid, &RecordGrid::titleClicked, this, &TMain_Form::Stavby_DBGridTitleClick);
    connect(Jednotky_DBGrid, &RecordGrid::titleClicked, this,
            &TMain_Form::Jednotky_DBGridTitleClick);
    // Parcely_DBGridDblClick, Stavby_DBGridDblClick, Jednotky_DBGridDblClick
    for (RecordKind kind : kAllRecordKinds)
        connect(panelOf(kind)->grid(), &QAbstractItemView::doubleClicked, this,
                [this, kind] { openHistory(kind); });
    // Right-click menu for each kind's grid: mark read (one or all), watch the whole title deed,
    // and for parcels also the successors.
    for (RecordKind kind : kAllRecordKinds) {
        RecordGrid* grid = panelOf(kind)->grid();
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* one = new QAction(QStringLiteral("Označit jako přečtené"), grid);
        auto* all = new QAction(QStringLiteral("Označit vše jako přečtené"), grid);
        connect(one, &QAction::triggered, this, [this, kind] { markSeen(kind, false); });
        connect(all, &QAction::triggered, this, [this, kind] { markSeen(kind, true); });
        auto* deed = new QAction(QStringLiteral("Sledovat celý list vlastnictví"), grid);
        connect(deed, &QAction::triggered, this, [this, kind] { watchTitleDeed(kind); });
        grid->addActions({one, all, deed});
        // Only parcels get this action; watchSuccessors reads Parcely_Query.
        if (kind == RecordKind::Parcel) {
            auto* successors = new QAction(QStringLiteral("Sledovat možné nástupce"), grid);
            connect(successors, &QAction::triggered, this, &TMain_Form::watchSuccessors);
            grid->addAction(successors);
        }
    }
    // Every reload of a list fetches its proceeding marks again.
    for (RecordKind kind : kAllRecordKinds)
        connect(&dm.recordSource(kind), &QAbstractItemModel::modelReset, this,
                &TMain_Form::showProceedingNews);
    connect(Parcely_DBGrid, &RecordGrid::deleteRequested, this,
            [this] { deleteCurrent(RecordKind::Parcel); });
    connect(Stavby_DBGrid, &RecordGrid::deleteRequested, this,
            [this] { deleteCurrent(RecordKind::Building); });
    connect(Jednotky_DBGrid, &RecordGrid::deleteRequested, this,
            [this] { deleteCurrent(RecordKind::Unit); });
    // Sizes the panels at once; until now FormResize returned early on the null Parcely_Panel.
    FormResize();
}

// Indexed by the kind's value; Lv_Panel is not reachable here. All three entries are null before
// buildLists, which focusedKind checks.
RecordListPanel* TMain_Form::panelOf(RecordKind kind) const {
    const std::array<RecordListPanel*, 3> panels = {Parcely_Panel, Stavby_Panel, Jednotky_Panel};
    return panels[static_cast<int>(kind)];
}

// The first kind whose grid holds the keyboard focus, or none. Because bar buttons take no focus,
// clicking one leaves the list's focus where it was.
std::optional<RecordKind> TMain_Form::focusedKind() const {
    for (RecordKind kind : kAllRecordKinds)
        if (panelOf(kind) && panelOf(kind)->grid()->hasFocus())
            return kind;
    return std::nullopt;
}

// The error is kept in failed rather than shown inside the catch, so that the wait cursor is
// restored before any message box appears.
void TMain_Form::verifyJournal() {
    if (!m_parts)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Journal::Verdict verdict;
    QString failed;
    try {
        verdict = Journal::verify(m_parts->dm.ADOConnection, m_parts->dm.dataFolder());
    } catch (const DatabaseError& e) {
        failed = e.message();
    }
    QApplication::restoreOverrideCursor();
    if (!failed.isEmpty()) {
        m_messages.showError(QStringLiteral("Deník kontrol nelze přečíst: ") + failed);
        return;
    }
    const QString text =
        verdict.summary().join(u'\n') + QStringLiteral("\n\n") + verdict.conclusion() +
        (verdict.problems.isEmpty() ? QString() : QStringLiteral(" Co, ukazují podrobnosti."));
    QMessageBox box(verdict.problems.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                    QStringLiteral("Ověření záznamů"), text, QMessageBox::Ok, this);
    if (!verdict.problems.isEmpty())
        box.setDetailedText(verdict.problems.join(u'\n'));
    box.exec();
}

// Runs on every focus change and on each list's row change. With no focused list, or no current
// row, the tooltip says how to choose a record.
void TMain_Form::nameSingleCheckRecord() {
    const std::optional<RecordKind> kind = focusedKind();
    const Dataset* list = kind ? &m_parts->dm.recordQuery(*kind) : nullptr;
    Kontrola_Jednoho->setToolTip(
        list && list->currentRow() >= 0
            ? QStringLiteral("Zkontroluje vybraný záznam: ") +
                  LogLines::named(WatchedRecord::read(*kind, *list))
            : QStringLiteral("Zkontroluje vybraný záznam seznamu, ve kterém pracujete; klepněte "
                             "nejprve na záznam v seznamu parcel, staveb nebo jednotek."));
}

// ---------------------------------------------------------------------------
// Layout

void TMain_Form::FormResize() {
    // resizeEvent calls this even before attach; the null check skips that case.
    if (!Parcely_Panel)
        return;
    // A quarter each as long as the window has room for it (a fifth with the title deeds);
    // the log gives way first, and the window shrinks no further than three rows of each.
    const bool deeds = Lv_Panel && Lv_Panel->isVisibleTo(this);
    // For example, a 900-pixel window with a 22-pixel menu bar and the deeds shown gives (900 −
    // 22) / 5 = 175 per list.
    const int quarter = (height() - menuBar()->height()) / (deeds ? 5 : 4);
    for (RecordListPanel* panel : {Jednotky_Panel, Stavby_Panel, Parcely_Panel, Lv_Panel}) {
        if (panel == Lv_Panel && !deeds)
            continue;
        // A maximised list fills the window whatever its height was set to.
        if (panel->maxButton()->isChecked())
            continue;
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        // With the Maximum policy a panel can shrink below the cap, but the cap itself never drops
        // under the panel's minimum size hint.
        panel->setMaximumHeight(std::max(quarter, panel->minimumSizeHint().height()));
    }
}

void TMain_Form::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Hides the log and every other panel, the deeds panel included, lifts the height caps and gives
// this panel stretch 1 to fill the window. FormResize then skips it while its max button is
// checked.
void TMain_Form::max(RecordListPanel* panel) {
    Log_Memo->hide();
    for (RecordListPanel* p : {Parcely_Panel, Stavby_Panel, Jednotky_Panel, Lv_Panel}) {
        p->setVisible(p == panel);
        p->setMaximumHeight(QWIDGETSIZE_MAX);
        p->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    static_cast<QVBoxLayout*>(centralWidget()->layout())->setStretchFactor(panel, 1);
}

// Undoes max: stretch goes back to 0, the log and the three lists return, and the deeds panel
// returns only if it has rows. Then the caps are recomputed.
void TMain_Form::norm(RecordListPanel* panel) {
    static_cast<QVBoxLayout*>(centralWidget()->layout())->setStretchFactor(panel, 0);
    Log_Memo->show();
    // The layout keeps the panels in the order PARCELY, STAVBY, JEDNOTKY.
    for (RecordListPanel* p : {Parcely_Panel, Stavby_Panel, Jednotky_Panel})
        p->show();
    Lv_Panel->setVisible(m_parts->dm.Lv_Query.recordCount() > 0);
    FormResize();
}

void TMain_Form::Parcely_Norm_SpeedButtonClick() {
    // Only the parcels handler looks at its norm button's state; the others normalise on every
    // click.
    if (Parcely_Panel && Parcely_Panel->normButton()->isChecked())
        norm(Parcely_Panel);
}
void TMain_Form::SpeedButton1Click() {
    norm(Stavby_Panel);
}
void TMain_Form::SpeedButton4Click() {
    norm(Jednotky_Panel);
}
void TMain_Form::Parcely_Max_SpeedButtonClick() {
    max(Parcely_Panel);
}
void TMain_Form::SpeedButton3Click() {
    max(Stavby_Panel);
}
void TMain_Form::SpeedButton5Click() {
    max(Jednotky_Panel);
}

// ---------------------------------------------------------------------------
// Lists

void TMain_Form::Parcely_DBGridCellClick(int visualColumn) {
    switchChecked(RecordKind::Parcel, visualColumn);
}
void TMain_Form::Stavby_DBGridCellClick(int visualColumn) {
    switchChecked(RecordKind::Building, visualColumn);
}
void TMain_Form::Jednotky_DBGridCellClick(int visualColumn) {
    switchChecked(RecordKind::Unit, visualColumn);
}

// A click on the switch column flips the record's kontrolovat flag in the database. The list is
// then reloaded and repositioned on the same ID.
void TMain_Form::switchChecked(RecordKind kind, int visualColumn) {
    // Tied to the column's position, whatever field the user has moved there.
    if (visualColumn != kindTable(kind).switchColumn)
        return;
    TDM1& dm = m_parts->dm;
    Dataset& q = dm.recordQuery(kind);
    if (q.currentRow() < 0)
        return;
    const int id = q.integer(QStringLiteral("id"));
    // The stored value is the opposite of the shown one: a record shown as checked gets 0.
    const QString value =
        q.yesNo(QStringLiteral("kontrolovat")) ? QStringLiteral("0") : QStringLiteral("1");
    const QString table = kindTable(kind).recordTable;
    try {
        dm.ExecuteStatement(QStringLiteral("UPDATE `%1` SET `kontrolovat` = ").arg(table) + value +
                            QStringLiteral(" WHERE id = ") + QString::number(id));
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
        return;
    }
    dm.Obnovit_Query(q);
    q.locate(QStringLiteral("id"), id);
}

void TMain_Form::Parcely_DBGridTitleClick(const QString& field) {
    sortBy(RecordKind::Parcel, field);
}
void TMain_Form::Stavby_DBGridTitleClick(const QString& field) {
    sortBy(RecordKind::Building, field);
}
void TMain_Form::Jednotky_DBGridTitleClick(const QString& field) {
    sortBy(RecordKind::Unit, field);
}

// The direction comes from the query's last SQL line: if it holds ASC the new order is DESC,
// otherwise (DESC or no order yet) ASC. The query is closed before the line is replaced and
// reopened after. The grid's arrow changes only when the reopen succeeds.
void TMain_Form::sortBy(RecordKind kind, const QString& field) {
    Dataset& q = m_parts->dm.recordQuery(kind);
    q.close();
    // The computed designation sorts by the parcel number.
    const QString column = field == QLatin1String("cele_cislo") ? QStringLiteral("cislo_1") : field;
    const bool ascending = q.sql().last().contains(QLatin1String("ASC"));
    q.setLastSqlLine(QStringLiteral("ORDER BY ") + column +
                     (ascending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    try {
        q.open();
        panelOf(kind)->grid()->showSortOrder(field,
                                             ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
    }
}

void TMain_Form::deleteCurrent(RecordKind kind) {
    Dataset& q = m_parts->dm.recordQuery(kind);
    if (q.currentRow() < 0)
        return;
    if (!DBNavigator::askToDelete(this, LogLines::named(WatchedRecord::read(kind, q))))
        return;
    try {
        q.deleteRecord();
    } catch (const SilentAbort&) {
        // The record rules did the deletion and refreshed the list.
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
    }
}

// Nothing happens while the list is being edited. Marking all needs no current row; id then stays
// 0, and no relocate follows the reload.
void TMain_Form::markSeen(RecordKind kind, bool all) {
    TDM1& dm = m_parts->dm;
    Dataset& q = dm.recordQuery(kind);
    if (q.isEditing() || (!all && q.currentRow() < 0))
        return;
    const int id = q.currentRow() >= 0 ? q.integer(QStringLiteral("ID")) : 0;
    try {
        dm.MarkSeen(kind, all ? std::nullopt : std::optional<int>(id));
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
        return;
    }
    dm.Obnovit_Query(q);
    if (id > 0)
        q.locate(QStringLiteral("ID"), id);
}

// ---------------------------------------------------------------------------
// Portal and checks

void TMain_Form::http_SpeedButtonClick() {
    // Logs in unless the login way is the portal window, then shows the browser; a refused login
    // is reported, but the window stays. With no focused list it opens the parcel search page.
    // Otherwise it looks up the current record when logged in and the list has rows, and opens
    // that kind's search page in every other case.
    TBrowser_Form& form = m_parts->browser;
    PortalSession& portal = m_parts->portal;
    PortalBrowser& browser = form.browser();
    try {
        const PortalSession::Operation operation(portal);
        const std::optional<RecordKind> kind = focusedKind();
        // A user who logs in in the portal window does so there, when they wish; the window
        // shows whatever login the browser holds.
        const LoginOutcome login = PortalCredentials::loginWay(m_settings.DataFolder) ==
                                           PortalCredentials::LoginWay::Window
                                       ? LoginOutcome::LoggedIn
                                       : portal.login();
        centreOver(form);
        form.show();
        if (login == LoginOutcome::Refused)
            m_messages.showError(loginRefusedText());
        if (!kind) {
            browser.Navigate(browser.settings().searchPage(RecordKind::Parcel));
            return;
        }
        Log_Memo->clear();
        const Dataset& list = m_parts->dm.recordQuery(*kind);
        if (list.recordCount() > 0 && login == LoginOutcome::LoggedIn)
            portal.lookup(WatchedRecord::read(*kind, list));
        else
            browser.Navigate(browser.settings().searchPage(*kind));
    } catch (const std::exception& e) {
        m_messages.showError(QString::fromUtf8(e.what()));
    }
}

// Opens the editor on the focused list's kind, or on parcels when no list has focus.
void TMain_Form::Insert_ButtonClick() {
    TInsert_Form& editor = m_parts->editor;
    editor.showPage(focusedKind().value_or(RecordKind::Parcel));
    centreOver(editor);
    editor.exec();
}

void TMain_Form::OtevriHistorii_buttonClick() {
    if (const std::optional<RecordKind> kind = focusedKind())
        openHistory(*kind);
}

// Reloads the kind's history query before handing it to the dialog. For a kind whose table has
// historyWhenEmpty false, a record with no changes opens nothing and is not marked read.
void TMain_Form::openHistory(RecordKind kind) {
    TDM1& dm = m_parts->dm;
    TZmeny_Form& history = m_parts->history;
    dm.Obnovit_Query(dm.historyQuery(kind));
    history.setDataSource(dm.historySource(kind));
    history.Zmeny_DBGridDblClick();
    if (!kindTable(kind).historyWhenEmpty && dm.historyQuery(kind).recordCount() == 0)
        return;
    markSeen(kind, false); // the user is looking at the record's changes now
    centreOver(history);
    history.exec();
}

// A nullopt result returns silently. NoTitleDeed only advises a check first; Already and New both
// end by reloading the title deeds list.
void TMain_Form::watchTitleDeed(RecordKind kind) {
    TDM1& dm = m_parts->dm;
    const Dataset& list = dm.recordQuery(kind);
    if (list.currentRow() < 0)
        return;
    const int id = list.rowValue(list.currentRow(), list.fieldIndex(QStringLiteral("ID"))).toInt();
    std::optional<TitleDeedBook::WatchResult> watched;
    try {
        watched = TitleDeedRecorder::WatchTitleDeed(dm, kind, id);
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
        return;
    }
    if (!watched)
        return;
    switch (watched->outcome) {
    case TitleDeedBook::Watched::NoTitleDeed:
        m_messages.showMessage(
            QStringLiteral("Číslo LV tohoto záznamu zatím žádná kontrola "
                           "nezjistila. Zkontrolujte záznam a zkuste to znovu."));
        return;
    case TitleDeedBook::Watched::Already:
        m_messages.showMessage(QStringLiteral("LV %1 se už sleduje.").arg(watched->number));
        break;
    case TitleDeedBook::Watched::New:
        m_messages.showMessage(QStringLiteral("LV %1 se bude sledovat celý: při každé kontrole "
                                              "tohoto záznamu přes portál se přečte i seznam "
                                              "nemovitostí na LV a řekne se, co na něj přibylo "
                                              "nebo z něj odešlo.")
                                   .arg(watched->number));
        break;
    }
    dm.Obnovit_Query(dm.Lv_Query);
}

// Same steps as the console command, but the lines go into one message, one per new successor, and
// the parcel list is reloaded.
void TMain_Form::watchSuccessors() {
    TDM1& dm = m_parts->dm;
    const Dataset& list = dm.Parcely_Query;
    if (list.currentRow() < 0)
        return;
    SuccessorsWatched watched;
    try {
        watched = WatchSuccessors(dm, list.integer(QStringLiteral("ID")));
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
        return;
    }
    if (!watched.known) {
        m_messages.showMessage(QStringLiteral("U této parcely nejsou známi žádní možní nástupci. "
                                              "Zjišťují se přes API katastru, když parcela "
                                              "zanikne."));
        return;
    }
    QStringList said;
    if (!watched.already.isEmpty())
        said.append(QStringLiteral("Už se sledují: ") + watched.already.join(QStringLiteral(", ")) +
                    u'.');
    for (int id : watched.made)
        said.append(QStringLiteral("Sleduje se nová parcela (ID %1)").arg(id) +
                    StoreFirstBaselineSaid(dm, m_parts->portal, RecordKind::Parcel, id));
    dm.Obnovit_Query(dm.Parcely_Query);
    m_messages.showMessage(said.join(u'\n'));
}

// Only the two flag columns respond. The statement stores 1 minus the value, so 0 becomes 1 and 1
// becomes 0. The list is reloaded even after a failed update, and the clicked row index is made
// current again.
void TMain_Form::Lv_DBGridCellClick(const QModelIndex& index) {
    TDM1& dm = m_parts->dm;
    const QString field = dm.Lv_DataSource.fieldOf(index.column());
    if (field != QLatin1String("kontrolovat") && field != QLatin1String("sledovat_nove"))
        return;
    const Dataset& list = dm.Lv_Query;
    const int id = list.rowValue(index.row(), list.fieldIndex(QStringLiteral("ID"))).toInt();
    try {
        dm.ExecuteStatement(
            QStringLiteral("UPDATE lv SET %1 = 1 - %1 WHERE ID = %2").arg(field).arg(id));
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
    }
    dm.Obnovit_Query(dm.Lv_Query);
    dm.Lv_Query.setCurrentRow(index.row());
}

// The dialog can add watched objects through watchObject. Once it closes, the deed's change marks
// are cleared, whatever was done inside.
void TMain_Form::openTitleDeedHistory() {
    TDM1& dm = m_parts->dm;
    const Dataset& list = dm.Lv_Query;
    if (list.currentRow() < 0)
        return;
    const int id = list.rowValue(list.currentRow(), list.fieldIndex(QStringLiteral("ID"))).toInt();
    TLvHistorie_Form history(dm, m_messages, id, this);
    history.watchObject = [this](const WatchedDeed& deed, const QString& key) {
        return watchDeedObject(deed, key);
    };
    centreOver(history);
    history.exec();
    try {
        dm.ExecuteStatement(QStringLiteral("UPDATE lv SET zmeny = 0, zmena_objekty = 0, "
                                           "zmena_vlastnici = 0 WHERE ID = %1")
                                .arg(id)); // seen now
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
    }
    dm.Obnovit_Query(dm.Lv_Query);
}

// Returns the text the history dialog shows: the database error, the recorder's reason when
// nothing was added, or the confirmation followed by the baseline's result.
QString TMain_Form::watchDeedObject(const WatchedDeed& deed, const QString& key) {
    TDM1& dm = m_parts->dm;
    DeedObjectRecord added;
    try {
        added = TitleDeedRecorder::WatchObject(dm, deed, key);
    } catch (const DatabaseError& e) {
        return e.message();
    }
    if (!added.kind)
        return added.why;
    const QString said = QStringLiteral("%1 se sleduje").arg(key) +
                         StoreFirstBaselineSaid(dm, m_parts->portal, *added.kind, added.id);
    dm.Obnovit_Query(dm.recordQuery(*added.kind));
    return said;
}

void TMain_Form::Rizeni_ButtonClick() {
    TRizeni_Form proceedings(m_parts->dm, m_messages, this);
    proceedings.reload();
    centreOver(proceedings);
    proceedings.exec();
    showProceedingNews(); // what was opened there is seen
}

// A failing query leaves an empty set, which clears that kind's marks instead of keeping stale
// ones.
void TMain_Form::showProceedingNews() {
    for (RecordKind kind : kAllRecordKinds) {
        std::set<int> records;
        try {
            records = ProceedingBook::recordsWithNews(m_parts->dm.ADOConnection, kind);
        } catch (const DatabaseError&) {
            // Without the marks the lists still show the numbers; the window tells the error.
        }
        panelOf(kind)->grid()->setProceedingNews(std::move(records));
    }
}

void TMain_Form::Kontrola_JednohoClick() {
    try {
        // The namespace-qualified name calls the free function of the same name, not this member.
        veritam::Kontrola_JednohoClick(m_parts->dm, m_parts->portal, focusedKind());
    } catch (const std::exception& e) {
        m_messages.showError(errorText(e));
    }
}

void TMain_Form::Kontrola_ButtonClick() {
    if (m_run)
        m_run->checkAll();
}

void TMain_Form::Prerusit_ButtonClick() {
    if (m_run)
        m_run->interrupt();
}

// ---------------------------------------------------------------------------
// The full run's outlets

void TMain_Form::addLogLine(const QString& line) {
    Log_Memo->appendPlainText(line);
}

// Empty text hides the bar. A total of 0 still gives a 0–1 range. The pass is clamped to 0–2 to
// pick a name from kAllRecordKinds; pass 1 with done 3 of 10 shows the second kind's progress name
// followed by "3/10".
void TMain_Form::setStatus(const QString& text, int pass, int done, int total) {
    StatusBar1->setText(text);
    RunProgress->setVisible(!text.isEmpty());
    RunProgress->setRange(0, std::max(total, 1));
    RunProgress->setValue(done);
    RunProgress->setFormat(kindTable(kAllRecordKinds[std::clamp(pass, 0, 2)]).progressName +
                           QStringLiteral(" %v/%m"));
}

// False disables the buttons and the three grids and shows Prerusit_Button; true reverses both.
// The null test covers grids that do not exist before attach.
void TMain_Form::ZapnoutOvladaciZarizeni(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             Kontrola_Button, Insert_Button, OtevriHistorii_button, Rizeni_Button, http_SpeedButton,
             Kontrola_Jednoho, Parcely_DBGrid, Stavby_DBGrid, Jednotky_DBGrid})
        if (w)
            w->setEnabled(enable);
    Prerusit_Button->setVisible(!enable);
}

void TMain_Form::setCheckButtonCaption(const QString& caption) {
    Kontrola_Button->setText(caption);
}

// The run's summary is collected in the log dialog held by the Parts and shown by showSummary.
void TMain_Form::clearSummary() {
    m_parts->log.clear();
}

void TMain_Form::addSummaryLine(const QString& line) {
    m_parts->log.addLine(line);
}

bool TMain_Form::summaryHasText() const {
    return m_parts->log.hasText();
}

void TMain_Form::showSummary() {
    if (!isVisible())
        return; // the window was closed during the run: the program is ending
    // Desktop notification only for an automatic run; its title depends on whether the run found
    // news.
    QApplication::alert(this);
    if (m_settings.AutoRunActive)
        notifyDesktop(!m_run->foundNews() ? QStringLiteral("Veritam: upozornění")
                                          : QStringLiteral("Veritam: nalezeny změny"),
                      changesForNotification());
    centreOver(m_parts->log);
    m_parts->log.exec();
}

// Changed records come first, then news, capped at eight. With 11 lines, the first 8 stay and "… a
// další (3)" follows. The API notice is added after the cap and is never counted. The heading
// appears only when the run found news.
QString TMain_Form::changesForNotification() const {
    // What to open: each changed record with what changed.
    QStringList lines;
    for (const ChangedRecord& changed : m_run->changedRecords())
        lines.append(changed.notice);
    for (const RunNewsItem& news : m_run->news())
        lines.append(news.text);
    constexpr int kShown = 8;
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines = lines.mid(0, kShown);
        lines.append(QStringLiteral("… a další (%1)").arg(more));
    }
    if (!m_run->apiNotice().isEmpty())
        lines.append(m_run->apiNotice());
    return (!m_run->foundNews() ? QString()
                                : QStringLiteral("Automatická kontrola našla změny:\n")) +
           lines.join(u'\n');
}

void TMain_Form::quitApplication() {
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Window events

void TMain_Form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show the program asks for runs FormShow; a spontaneous one from the window system
    // does not.
    if (!event->spontaneous())
        FormShow();
    // The window manager tells the real frame only after the first show, and a title bar
    // taller than estimated would push the status line off the screen.
    if (!std::exchange(m_shownOnce, true)) {
        const auto refitWhenCut = [this] {
            if (screen() && !isMaximized() && !isFullScreen() &&
                !screen()->availableGeometry().contains(frameGeometry()))
                fitToScreen();
        };
        // Tried at once and again after half a second, as the real frame may come late. Each try
        // refits only if the frame sticks out and the window is neither maximised nor full screen.
        QTimer::singleShot(0, this, refitWhenCut);
        QTimer::singleShot(500, this, refitWhenCut);
    }
}

void TMain_Form::showSourceNote() {
    // The note appears only when the check source is the API alone; otherwise it is cleared.
    const bool apiAlone =
        CheckSettings::load(m_settings.DataFolder).source == CheckSettings::Source::Api;
    for (RecordListPanel* panel : {Parcely_Panel, Stavby_Panel, Jednotky_Panel})
        panel->setNote(apiAlone ? QStringLiteral("kontrola jen přes API: vlastníci, omezení a "
                                                 "jiné zápisy se nehlídají")
                                : QString());
}

void TMain_Form::FormShow() {
    showSourceNote();
    showProceedingNews(); // the lists were opened before the window watched them
    // Queued: the run starts once the window is on screen, so that its log, status line and
    // "Přerušit" work while it lasts. The run clears the request when it begins.
    if (m_settings.AutoStartRequested && !m_settings.AutoRunActive && !m_autoRunQueued) {
        // The flag stops a second show from queuing another start before the first one fires.
        m_autoRunQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_autoRunQueued = false;
            // The flags are checked again, as they may have changed while the start waited in the
            // queue.
            if (m_settings.AutoStartRequested && !m_settings.AutoRunActive)
                Kontrola_ButtonClick();
        });
    }
}

void TMain_Form::centreOver(QWidget& window) const {
    // A window its layout sizes takes that size first; it would be centred at another.
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    // Frame on frame (move() places the frame); a window not yet shown knows none.
    QRect placed = window.frameGeometry();
    placed.moveCenter(frameGeometry().center());
    // Never past the screen's edges, where the window's title bar could not be reached.
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // Clamped to the available area. A 400-wide window centred at x 100 would start at −100
        // and moves to the left edge; a window wider than the screen also starts at the left edge.
        placed.moveLeft(std::max(available.left(),
                                 std::min(placed.left(), available.right() - placed.width())));
        placed.moveTop(std::max(available.top(),
                                std::min(placed.top(), available.bottom() - placed.height())));
    }
    window.move(placed.topLeft());
}

bool TMain_Form::checkRunning() const {
    return m_run && m_run->running();
}

void TMain_Form::closeEvent(QCloseEvent* event) {
    // A run under way ends only when the user wants it to: what it has not checked waits.
    if (m_run && m_run->running()) {
        // No is the default button, so pressing Enter keeps the program and the run going.
        if (QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("Kontrola záznamů právě probíhá. Přerušit ji a "
                                                 "ukončit program? Co se nestihlo "
                                                 "zkontrolovat, zkontroluje příští kontrola."),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No) != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        // It looks up no further record; its waits end at once.
        m_run->interrupt();
    }
    QMainWindow::closeEvent(event);
    // An accepted close ends the whole application, not just this window, even while dialogs are
    // open.
    QCoreApplication::quit();
}

} // namespace veritam
