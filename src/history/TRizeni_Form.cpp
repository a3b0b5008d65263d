/*
 * Lists every stored proceeding in a table, one row per entry of m_proceedings, in the order
 * ProceedingBook::all gives them, with a details pane below. The constructor leaves the table
 * empty, and reload fills it. Making a row current calls open. open writes that proceeding's
 * facts, steps and objects as HTML into Podrobnosti. When the proceeding had unseen news, open
 * also marks it seen in the database and then redraws that row and the status counts. Table rows
 * and m_proceedings are kept index for index, which both fillRow and open rely on.
 */
#include "history/TRizeni_Form.h"

#include "analysis/LogLines.h"
#include "analysis/ProceedingObjects.h"
#include "platform/UserMessages.h"
#include "store/DatabaseError.h"
#include "store/TDM1.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace veritam {

namespace {

// Day and month without leading zeros, used for every date in the table and in the details.
const QString kDate = QStringLiteral("d. M. yyyy");

// Column indexes in display order. Count is the number of columns; it sizes the table and bounds
// the loop in fillRow, and the header labels must follow the same order.
enum Column { Number, Objects, Received, State, LastStep, LastStepDate, Payment, Followed, Count };

// A followed proceeding shows whether its plombaGone date is valid. An unfollowed one shows
// "ukončeno" followed by its closed date.
QString followedText(const StoredProceeding& p) {
    if (p.followed())
        return p.plombaGone.isValid() ? QStringLiteral("plomba zmizela, sleduje se")
                                      : QStringLiteral("probíhá");
    return QStringLiteral("ukončeno ") + p.closed.toString(kDate);
}

} // namespace

TRizeni_Form::TRizeni_Form(TDM1& dm, UserMessages& messages, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_messages(messages) {
    setObjectName(QStringLiteral("TRizeni_Form"));
    setWindowTitle(QStringLiteral("Řízení na sledovaných objektech"));
    resize(880, 520);
    auto* layout = new QVBoxLayout(this);

    Rizeni_Grid = new QTableWidget(0, Count, this);
    Rizeni_Grid->setObjectName(QStringLiteral("Rizeni_Grid"));
    Rizeni_Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Číslo řízení"), QStringLiteral("Objekty"), QStringLiteral("Přijato"),
         QStringLiteral("Stav"), QStringLiteral("Poslední krok"), QStringLiteral("Kdy"),
         QStringLiteral("Úhrada"), QStringLiteral("Sledování")});
    Rizeni_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rizeni_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Rizeni_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rizeni_Grid->setTabKeyNavigation(false);
    Rizeni_Grid->setWordWrap(false);
    Rizeni_Grid->verticalHeader()->hide();
    // The objects take what the other columns leave; their whole names are in the tooltip.
    Rizeni_Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The per-section mode is set after the mode for the whole header, so it overrides that mode
    // for Objects alone.
    Rizeni_Grid->horizontalHeader()->setSectionResizeMode(Objects, QHeaderView::Stretch);
    // With word wrap off, a long object list stays on one line and is cut off on the right with an
    // ellipsis.
    Rizeni_Grid->setTextElideMode(Qt::ElideRight);

    Podrobnosti = new QTextBrowser(this);
    Podrobnosti->setObjectName(QStringLiteral("Podrobnosti"));
    Podrobnosti->setPlaceholderText(
        QStringLiteral("Vyberte řízení: zobrazí se jeho kroky a objekty, kterých se týká."));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Rizeni_Grid);
    split->addWidget(Podrobnosti);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Neither pane can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zavřít"));
    // The Close button emits rejected, which closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(StatusBar1, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // The lambda passes only the new row; open treats -1 as no selection.
    connect(Rizeni_Grid, &QTableWidget::currentCellChanged, this, [this](int row) { open(row); });
}

void TRizeni_Form::reload() {
    // Signals stay blocked while the rows are rebuilt, so neither setRowCount nor setCurrentCell
    // calls open on half-filled rows. This also keeps a proceeding from being marked seen before
    // the user picks it.
    Rizeni_Grid->blockSignals(true);
    Rizeni_Grid->setRowCount(0);
    Podrobnosti->clear();
    try {
        m_proceedings = ProceedingBook::all(m_dm.ADOConnection);
    } catch (const DatabaseError& e) {
        // On error the list is emptied, so the table shows no rows instead of rows from the
        // previous load.
        m_proceedings.clear();
        m_messages.showError(e.message());
    }
    Rizeni_Grid->setRowCount(static_cast<int>(m_proceedings.size()));
    for (int row = 0; row < static_cast<int>(m_proceedings.size()); ++row)
        fillRow(row, m_proceedings[static_cast<std::size_t>(row)]);
    // Clearing the current cell while signals are blocked leaves nothing chosen. Podrobnosti was
    // already cleared above.
    Rizeni_Grid->setCurrentCell(-1, -1);
    Rizeni_Grid->blockSignals(false);
    showCounts();
}

void TRizeni_Form::showCounts() {
    // The member pointer serves as the predicate, so this counts the entries whose unseen flag is
    // true.
    const auto unseen = std::ranges::count_if(m_proceedings, &StoredProceeding::unseen);
    // For example, 5 proceedings of which 2 have news give "Řízení: 5, s novinkami (tučně, ●): 2.
    // …".
    StatusBar1->setText(
        m_proceedings.empty()
            ? QStringLiteral("Na sledovaných objektech zatím žádné řízení nebylo.")
            : QStringLiteral("Řízení: %1, s novinkami (tučně, ●): %2. Kroky a konec řízení se "
                             "zjišťují přes API katastru.")
                  .arg(m_proceedings.size())
                  .arg(unseen));
}

void TRizeni_Form::fillRow(int row, const StoredProceeding& p) {
    // With no steps, a default ProceedingStep is used, so the last-step and date columns show
    // whatever its empty fields format to.
    const ProceedingStep last = p.steps.empty() ? ProceedingStep{} : p.steps.back();
    // The state column shows "(nezjištěno)" only when the state is empty and was never read. An
    // empty state after a valid read stays blank.
    const QStringList texts = {
        (p.unseen ? QStringLiteral("● ") : QString()) + p.number,
        proceedingObjectNames(m_dm, p.id).join(QStringLiteral(", ")),
        p.received.toString(kDate),
        p.state.isEmpty() && !p.read.isValid() ? QStringLiteral("(nezjištěno)") : p.state,
        last.name,
        last.done.toString(kDate),
        p.payment,
        followedText(p)};
    // Every cell of an unseen proceeding is bold, so the whole row stands out. Only the Objects
    // cell gets a tooltip, because that column is the one cut off.
    for (int column = 0; column < Count; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        QFont font = item->font();
        font.setBold(p.unseen);
        item->setFont(font);
        if (column == Objects)
            item->setToolTip(texts[column]);
        Rizeni_Grid->setItem(row, column, item);
    }
}

// Every text taken from the database is HTML-escaped before it goes into the markup.
void TRizeni_Form::open(int row) {
    if (row < 0 || row >= static_cast<int>(m_proceedings.size())) {
        Podrobnosti->clear();
        return;
    }
    StoredProceeding& p = m_proceedings[static_cast<std::size_t>(row)];
    QString html = QStringLiteral("<h3>Řízení %1</h3>").arg(p.number.toHtmlEscaped());
    QStringList facts;
    if (p.received.isValid())
        facts.append(QStringLiteral("přijato %1").arg(p.received.toString(kDate)));
    if (!p.state.isEmpty())
        facts.append(QStringLiteral("stav: ") + p.state.toHtmlEscaped());
    if (!p.payment.isEmpty())
        facts.append(QStringLiteral("úhrada: ") + p.payment.toHtmlEscaped());
    if (!p.linked.isEmpty())
        facts.append(QStringLiteral("navazující řízení: ") +
                     p.linked.join(QStringLiteral(", ")).toHtmlEscaped());
    if (p.read.isValid())
        facts.append(QStringLiteral("naposledy zjištěno %1").arg(p.read.toString(kDate)));
    // The facts paragraph is added only when at least one fact exists, joined with " · ".
    if (!facts.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(facts.join(QStringLiteral(" · ")));
    if (!p.closing.isEmpty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(p.closing.toHtmlEscaped());
    html += QStringLiteral("<p><b>Kroky</b></p>");
    if (p.steps.empty()) {
        html += QStringLiteral("<p>Zatím nezjištěny (zjišťují se přes API katastru).</p>");
    } else {
        html += QStringLiteral("<ul>");
        for (const ProceedingStep& s : p.steps)
            html += QStringLiteral("<li>%1</li>").arg(LogLines::step(s).toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    html += QStringLiteral("<p><b>Objekty</b></p><ul>");
    // The details ask proceedingObjectNames for the names with a third argument of true, which the
    // table row does not pass.
    for (const QString& name : proceedingObjectNames(m_dm, p.id, true))
        html += QStringLiteral("<li>%1</li>").arg(name.toHtmlEscaped());
    html += QStringLiteral("</ul>");
    Podrobnosti->setHtml(html);
    // Only proceedings with unseen news go on to be marked seen.
    if (!p.unseen)
        return;
    try {
        // The database is updated first. Only when that succeeds are the local flag, the row and
        // the counts changed. On failure the proceeding stays unseen and is tried again the next
        // time it is opened. p refers into m_proceedings, so fillRow redraws from the updated
        // entry.
        ProceedingBook::markSeen(m_dm.ADOConnection, p.id);
        p.unseen = false;
        fillRow(row, p);
        showCounts();
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
    }
}

} // namespace veritam
