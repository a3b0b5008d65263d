/*
 * Shows the change history of one record. On the left is a list of dates from one of the
 * DatasetModels that TDM1 keeps per RecordKind. On the right are the differences against the
 * previous snapshot and the snapshot itself. setDataSource picks the model, and the view and the
 * dataset's current row follow each other in both directions. A row made current in the view sets
 * the dataset's row and shows it through Zmeny_DBGridDblClick, while the model's currentRowChanged
 * moves the view through followCurrentRow. The record kind is found again each time from the model
 * that is set, and the record id from the history query's par_id. Both feed the PDF report, the
 * CSV export and deletion.
 */
#include "history/TZmeny_Form.h"

#include "analysis/SectionDiff.h"
#include "history/ChangeReport.h"
#include "history/CheckReport.h"
#include "platform/DurableFile.h"
#include "platform/UserMessages.h"
#include "portal/SnapshotView.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"
#include "store/DatasetModel.h"
#include "store/Journal.h"
#include "store/RecordKind.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace veritam {

namespace {

// Only FileError is turned into nullopt here; any other exception from reading or parsing
// propagates to the caller.
std::optional<SectionDiff::Snapshot> snapshotSections(const QString& path) {
    try {
        return SectionDiff::readSnapshot(DurableFile::read(path));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace

TZmeny_Form::TZmeny_Form(TDM1& dm, UserMessages& messages, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_dm(dm)
    , m_messages(messages) {
    setObjectName(QStringLiteral("Zmeny_Form"));
    setWindowTitle(QStringLiteral("Změny na nemovité věci"));
    resize(754, 473);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QSplitter(Qt::Horizontal, this);

    auto* panel = new QWidget(body);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    Button1 = new QPushButton(QStringLiteral("Smazat"), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedHeight(25);
    connect(Button1, &QPushButton::clicked, this, &TZmeny_Form::Odstranit1Click);
    left->addWidget(Button1);
    Protokol_Button = new QPushButton(QStringLiteral("Uložit protokol PDF…"), panel);
    Protokol_Button->setObjectName(QStringLiteral("Protokol_Button"));
    // An empty path means the dialog was cancelled, and nothing is written.
    connect(Protokol_Button, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Uložit protokol kontrol"),
                                         QDir::homePath() + QStringLiteral("/protokol.pdf"),
                                         QStringLiteral("Dokument PDF (*.pdf)"));
        if (!path.isEmpty())
            saveReport(path);
    });
    left->addWidget(Protokol_Button);
    Csv_Button = new QPushButton(QStringLiteral("Uložit změny CSV…"), panel);
    Csv_Button->setObjectName(QStringLiteral("Csv_Button"));
    connect(Csv_Button, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Uložit změny jako CSV"),
            QDir::homePath() + QStringLiteral("/zmeny.csv"), QStringLiteral("Tabulka CSV (*.csv)"));
        if (!path.isEmpty())
            saveChanges(path);
    });
    left->addWidget(Csv_Button);
    Zmeny_DBGrid = new QTableView(panel);
    Zmeny_DBGrid->setObjectName(QStringLiteral("Zmeny_DBGrid"));
    Zmeny_DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Zmeny_DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    Zmeny_DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Zmeny_DBGrid->setTabKeyNavigation(false);
    Zmeny_DBGrid->horizontalHeader()->setStretchLastSection(true);
    // Rows are one font line high plus 4 pixels.
    Zmeny_DBGrid->verticalHeader()->setDefaultSectionSize(Zmeny_DBGrid->fontMetrics().height() + 4);
    Zmeny_DBGrid->viewport()->installEventFilter(this); // the wheel changes nothing
    connect(Zmeny_DBGrid, &QAbstractItemView::doubleClicked, this,
            &TZmeny_Form::Zmeny_DBGridDblClick);
    left->addWidget(Zmeny_DBGrid, 1);
    panel->setMinimumWidth(dateWidth() + 100); // the whole date, and "portál" beside it
    panel->setMaximumWidth(360); // the date and the source, "portál (2. v téže sekundě)"

    auto* right = new QSplitter(Qt::Vertical, body);
    auto* report = new QWidget(right);
    auto* reportLayout = new QVBoxLayout(report);
    reportLayout->setContentsMargins(6, 4, 6, 0);
    reportLayout->addWidget(
        new QLabel(QStringLiteral("<b>Co se změnilo proti předchozímu záznamu</b>"), report));
    Rozdily = new QTextBrowser(report);
    Rozdily->setObjectName(QStringLiteral("Rozdily"));
    Rozdily->setOpenLinks(false);
    reportLayout->addWidget(Rozdily, 1);
    WebBrowser1 = new SnapshotView(dm.dataFolder(), right);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 2);
    // Kept so that showEvent can divide its height between the report and the snapshot.
    m_reportAndSnapshot = right;
    body->setStretchFactor(1, 1);
    layout->addWidget(body, 1);

    StatusBar1 =
        new QLabel(QStringLiteral("Odkazy v těchto stránkách nefungují. Pokud je "
                                  "potřebujete, načtěte stránku pomocí tlačítka Nahlížení do "
                                  "KN v hlavním okně."),
                   this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(StatusBar1);

    // Every kind's model gets the same three columns, and each model's signal is connected once,
    // here. The lambda ignores every model except the one currently set, so switching sources
    // needs no reconnection.
    for (RecordKind k : kAllRecordKinds) {
        DatasetModel& source = dm.historySource(k);
        source.setColumns({{QStringLiteral("datum"), QStringLiteral("Datum změny")},
                           {QStringLiteral("zdroj_text"), QStringLiteral("Zdroj")},
                           {QStringLiteral("rizeni"), QStringLiteral("Řízení")}});
        // The list follows its query's current row, whoever moves it.
        connect(&source, &DatasetModel::currentRowChanged, this, [this, &source](int row) {
            if (m_source == &source)
                followCurrentRow(row);
        });
    }
    setDataSource(dm.ZmenyJednotek_DataSource);
}

// Width of the date column: the pixel advance of one fixed date-time as Dataset formats it, plus
// 16 pixels. It is used for the column and for the panel's minimum width.
int TZmeny_Form::dateWidth() const {
    const QString longest =
        Dataset::dateTimeText(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)));
    return Zmeny_DBGrid->fontMetrics().horizontalAdvance(longest) + 16;
}

void TZmeny_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return; // a size the user gave the parts stays
    m_shownOnce = true;
    // The snapshot is what the user reads: two thirds, whatever the report asks for.
    const int height = m_reportAndSnapshot->height();
    // A height of 600 gives 200 to the report and 400 to the snapshot. At 601 the split is 200 and
    // 401, since the remainder goes to the snapshot.
    m_reportAndSnapshot->setSizes({height / 3, height - height / 3});
}

void TZmeny_Form::followCurrentRow(int row) {
    // Skipping the row that is already current is one of the two checks that stop the view and the
    // dataset from calling each other back in a loop. The other is in the lambda of setDataSource.
    if (row < 0 || row >= m_source->rowCount() || Zmeny_DBGrid->currentIndex().row() == row)
        return;
    Zmeny_DBGrid->selectionModel()->setCurrentIndex(
        m_source->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TZmeny_Form::setDataSource(DatasetModel& source) {
    if (m_source == &source)
        return;
    m_source = &source;
    // QAbstractItemView::setModel installs a new selection model and leaves the old one alive, so
    // it is deleted here. Its connections go with it.
    QItemSelectionModel* old = Zmeny_DBGrid->selectionModel();
    Zmeny_DBGrid->setModel(&source);
    delete old;
    Zmeny_DBGrid->setColumnWidth(0, dateWidth());
    // A click or a key that makes a date current shows it: the date selected is the one read.
    Dataset& q = source.dataset();
    // The connection is made on the new selection model each time, because the previous one was
    // deleted together with its connection.
    connect(Zmeny_DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &q](const QModelIndex& current) {
                if (!current.isValid() || current.row() == q.currentRow())
                    return;
                q.setCurrentRow(current.row());
                Zmeny_DBGridDblClick();
            });
    // Brings the view to the dataset's current row as soon as the source is set.
    followCurrentRow(q.currentRow());
}

// If m_source matches none of the kinds' models, this falls back to RecordKind::Unit.
RecordKind TZmeny_Form::kind() const {
    for (RecordKind k : kAllRecordKinds)
        if (&m_dm.historySource(k) == m_source)
            return k;
    return RecordKind::Unit;
}

// With no current row, file is empty and only the data folder is passed to Navigate.
void TZmeny_Form::Zmeny_DBGridDblClick() {
    const Dataset& history = m_dm.historyQuery(kind());
    const QString file =
        history.currentRow() >= 0 ? history.text(QStringLiteral("filename")) : QString();
    WebBrowser1->Navigate(m_dm.dataFolder() + file);
    showDifferences(history);
}

void TZmeny_Form::showDifferences(const Dataset& history) {
    const int row = history.currentRow();
    if (row < 0) {
        Rozdily->clear();
        return;
    }
    // Newest first: the previous snapshot is the next row.
    const int fileColumn = history.fieldIndex(QStringLiteral("filename"));
    ChangeReport::Input input;
    input.newer =
        snapshotSections(m_dm.dataFolder() + history.rowValue(row, fileColumn).toString());
    // The oldest reading has no older snapshot. With 3 rows, row 2 is first, while row 0 is
    // compared with row 1.
    input.first = row + 1 >= history.recordCount();
    if (!input.first)
        input.older =
            snapshotSections(m_dm.dataFolder() + history.rowValue(row + 1, fileColumn).toString());
    // The proceedings pending on the object that day, named before what changed.
    const QString proceedings =
        history.rowValue(row, history.fieldIndex(QStringLiteral("rizeni"))).toString();
    // The proceedings paragraph is escaped and added only when the rizeni text is not empty.
    Rozdily->setHtml((proceedings.isEmpty()
                          ? QString()
                          : QStringLiteral("<p><b>Probíhající řízení:</b> %1 (podrobnosti v okně "
                                           "Řízení)</p>")
                                .arg(proceedings.toHtmlEscaped())) +
                     ChangeReport::html(input));
}

int TZmeny_Form::recordId() const {
    // The id comes from the query's par_id parameter, not from a row, so it is available even when
    // no row is current.
    return m_dm.historyQuery(kind()).param(QStringLiteral("par_id")).toInt();
}

void TZmeny_Form::saveReport(const QString& path) {
    try {
        // An empty Period leaves both dates invalid, so the report covers the whole history. A
        // false result, meaning no such record, shows nothing.
        if (CheckReport::writePdf(m_dm, kind(), recordId(), {}, path))
            m_messages.showMessage(QStringLiteral("Protokol uložen do %1.").arg(path));
    } catch (const std::exception& e) {
        // Any std::exception thrown while writing is shown through errorText.
        m_messages.showError(errorText(e));
    }
}

void TZmeny_Form::saveChanges(const QString& path) {
    try {
        // The success message is shown only after replace returns without throwing.
        DurableFile::replace(path, CheckReport::changesCsv(m_dm, kind(), recordId()));
        m_messages.showMessage(QStringLiteral("Změny uloženy do %1.").arg(path));
    } catch (const std::exception& e) {
        m_messages.showError(errorText(e));
    }
}

void TZmeny_Form::Odstranit1Click() {
    const RecordKind k = kind();
    Dataset& history = m_dm.historyQuery(k);
    // Without a current row there is nothing to delete.
    if (history.recordCount() == 0 || history.currentRow() < 0)
        return;
    if (QMessageBox::question(this, QStringLiteral("Smazání záznamu"),
                              QStringLiteral("Určitě si přejete smazat tento záznam?"),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    // The file name, ID and reference value are taken from the current row before anything is
    // deleted; the queries are refreshed only at the end.
    const QString file = history.text(QStringLiteral("filename"));
    const QString id = history.text(QStringLiteral("ID"));
    const QString table = kindTable(k).changeTable;
    try {
        // The row first: a row that stays must keep its snapshot. The journal says it went.
        SqliteTransaction transaction(m_dm.ADOConnection);
        // Both the table name and the ID text are placed straight into the SQL text.
        m_dm.ExecuteStatement(QStringLiteral("DELETE FROM %1 WHERE %1.ID = %2").arg(table, id));
        // The journal entry is written with the record's reference value and the deleted row's ID.
        // The transaction is committed only after both the delete and the append succeed.
        Journal::appendDeletion(m_dm, k, history.integer(kindTable(k).referenceColumn),
                                id.toLongLong());
        transaction.commit();
        // The snapshot is removed only after the commit, and a failed removal is ignored. On a
        // database error the file is left in place.
        if (!file.isEmpty())
            QFile::remove(m_dm.dataFolder() + file);
    } catch (const DatabaseError& e) {
        m_messages.showError(errorText(e));
    }
    // Every kind's history query is refreshed, even after a failure, so each list shows the
    // database as it now stands.
    for (RecordKind each : kAllRecordKinds)
        m_dm.Obnovit_Query(m_dm.historyQuery(each));
}

// Returning true drops wheel events on the grid's viewport; all other events go to the base class.
bool TZmeny_Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Zmeny_DBGrid->viewport() && event->type() == QEvent::Wheel)
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace veritam
