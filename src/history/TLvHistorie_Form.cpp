/*
 * Builds a window for one watched title deed. The constructor looks the deed up in TitleDeedBook,
 * reads its readings from zmeny_lv into m_readings, newest first, and fills a two-column table
 * from them. Making a cell current calls open. open shows that reading's snapshot in the
 * SnapshotView and lists in Pribylo_List the object keys that the snapshot has and the next older
 * one lacks. Activating a listed key, or pressing the button, calls watchChosen. watchChosen hands
 * the deed and the key to the watchObject callback and shows its answer in the status line.
 * m_readings is filled only in the constructor, so table rows and vector indexes stay aligned.
 */
#include "history/TLvHistorie_Form.h"

#include "analysis/LogLines.h"
#include "analysis/ParsedPage.h"
#include "analysis/TitleDeedPage.h"
#include "platform/DurableFile.h"
#include "platform/UserMessages.h"
#include "portal/SnapshotView.h"
#include "store/DatabaseError.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace veritam {

TLvHistorie_Form::TLvHistorie_Form(TDM1& dm, UserMessages& messages, int deedId, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_dm(dm)
    , m_messages(messages) {
    setObjectName(QStringLiteral("TLvHistorie_Form"));
    resize(980, 640);
    try {
        // The loop keeps the last deed whose id matches. If none matches, m_deed stays
        // default-constructed and the window title is built from that.
        for (const WatchedDeed& d : TitleDeedBook::all(dm.ADOConnection))
            if (d.id == deedId)
                m_deed = d;
        // Sorting by datum and then ID, both descending, puts the newest reading first and orders
        // readings with equal timestamps by their ID. open relies on this when it treats row + 1
        // as the reading before.
        SqliteStatement rows(dm.ADOConnection,
                             QStringLiteral("SELECT datum, popis, filename FROM zmeny_lv WHERE "
                                            "id_lv = ?1 ORDER BY datum DESC, ID DESC"));
        rows.bind(1, deedId);
        while (rows.step())
            m_readings.push_back(
                {rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
    } catch (const DatabaseError& e) {
        // A database error is shown and construction goes on, so the window opens with whatever
        // readings were read before the error.
        messages.showError(e.message());
    }
    setWindowTitle(QStringLiteral("Historie ") + LogLines::titleDeed(m_deed.number, {}));

    auto* layout = new QVBoxLayout(this);
    auto* body = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(body);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Zmeny_Grid = new QTableWidget(static_cast<int>(m_readings.size()), 2, left);
    Zmeny_Grid->setObjectName(QStringLiteral("Zmeny_Grid"));
    Zmeny_Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Datum"), QStringLiteral("Co se změnilo")});
    Zmeny_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Zmeny_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Zmeny_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Zmeny_Grid->setTabKeyNavigation(false);
    Zmeny_Grid->verticalHeader()->hide();
    Zmeny_Grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(m_readings.size()); ++row) {
        const Reading& r = m_readings[static_cast<std::size_t>(row)];
        // The stored text is parsed as "yyyy-MM-dd HH:mm:ss". Text in another format gives an
        // invalid QDateTime, whose toString is empty, so the date cell stays blank.
        const QDateTime when = QDateTime::fromString(r.when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        Zmeny_Grid->setItem(row, 0,
                            new QTableWidgetItem(when.toString(QStringLiteral("d. M. yyyy H:mm"))));
        // The full description also goes into the tooltip, because the stretched last column can
        // still cut long texts off.
        auto* said = new QTableWidgetItem(r.said);
        said->setToolTip(r.said);
        Zmeny_Grid->setItem(row, 1, said);
    }
    Zmeny_Grid->resizeColumnToContents(0);
    leftLayout->addWidget(Zmeny_Grid, 2);
    leftLayout->addWidget(new QLabel(QStringLiteral("Přibylo na LV:"), left));
    Pribylo_List = new QListWidget(left);
    Pribylo_List->setObjectName(QStringLiteral("Pribylo_List"));
    leftLayout->addWidget(Pribylo_List, 1);
    Sledovat_Button = new QPushButton(QStringLiteral("Sledovat vybraný objekt"), left);
    Sledovat_Button->setObjectName(QStringLiteral("Sledovat_Button"));
    // The button starts disabled. It is enabled only once a row of Pribylo_List becomes current,
    // and open disables it again on every change of reading.
    Sledovat_Button->setEnabled(false);
    leftLayout->addWidget(Sledovat_Button);
    WebBrowser1 = new SnapshotView(dm.dataFolder(), body);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    body->setStretchFactor(0, 2);
    body->setStretchFactor(1, 3);
    layout->addWidget(body, 1);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setWordWrap(true);
    layout->addWidget(StatusBar1);

    // Only the new row is passed on. A move to the other column of the same row therefore reopens
    // the same reading.
    connect(Zmeny_Grid, &QTableWidget::currentCellChanged, this, [this](int row) { open(row); });
    connect(Pribylo_List, &QListWidget::currentRowChanged, this,
            [this](int row) { Sledovat_Button->setEnabled(row >= 0); });
    // Activating a key, by double-click or Enter, watches it just as the button does.
    connect(Pribylo_List, &QListWidget::itemActivated, this, [this] { watchChosen(); });
    connect(Sledovat_Button, &QPushButton::clicked, this, &TLvHistorie_Form::watchChosen);
    // With readings present, making cell (0, 0) current fires the connection above and opens the
    // newest reading at once. This only works because the connect comes first.
    if (m_readings.empty())
        StatusBar1->setText(QStringLiteral("LV se zatím nepřečetl; přečte se při příští kontrole "
                                           "záznamu, přes který se čte."));
    else
        Zmeny_Grid->setCurrentCell(0, 0);
}

// Reads the snapshot under the data folder as UTF-8 and parses it as a page. If a title deed is
// found, it returns the deed's objects text split on newlines, with empty lines dropped. Any
// exception, or a page without a deed, gives an empty list.
QStringList TLvHistorie_Form::objectsIn(const QString& file) const {
    try {
        const QByteArray content = DurableFile::read(m_dm.dataFolder() + file);
        if (const std::optional<TitleDeed> deed =
                readTitleDeed(ParsedPage(QString::fromUtf8(content))))
            return deed->objectsText().split(u'\n', Qt::SkipEmptyParts);
    } catch (const std::exception&) {
        // A snapshot that cannot be read shows nothing new.
    }
    return {};
}

void TLvHistorie_Form::open(int row) {
    Pribylo_List->clear();
    Sledovat_Button->setEnabled(false);
    // The table reports -1 when no cell is current. That, or a row past the readings, leaves the
    // list empty and the button disabled.
    if (row < 0 || row >= static_cast<int>(m_readings.size()))
        return;
    const Reading& r = m_readings[static_cast<std::size_t>(row)];
    WebBrowser1->Navigate(m_dm.dataFolder() + r.file);
    // The first reading has nothing before it to have come onto.
    if (row + 1 >= static_cast<int>(m_readings.size()))
        return;
    // The next row is the older reading. Keys are compared as exact strings, so newer {A, B, C}
    // against older {A, B} lists only C, and removed keys never appear. If the older snapshot
    // cannot be read, before is empty and every key of the newer one is listed.
    const QStringList before = objectsIn(m_readings[static_cast<std::size_t>(row) + 1].file);
    for (const QString& key : objectsIn(r.file))
        if (!before.contains(key))
            Pribylo_List->addItem(key);
}

void TLvHistorie_Form::watchChosen() {
    const QListWidgetItem* item = Pribylo_List->currentItem();
    // Nothing happens without a current key or when no watchObject callback has been set.
    if (!item || !watchObject)
        return;
    StatusBar1->setText(watchObject(m_deed, item->text()));
}

} // namespace veritam
