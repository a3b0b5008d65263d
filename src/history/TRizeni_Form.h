#pragma once

#include "store/ProceedingBook.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;
class QTextBrowser;

namespace veritam {

class TDM1;
class UserMessages;

/// The window "Řízení": every proceeding on watched objects with its state, its last step,
/// its payment and whether it is still followed, unseen news in bold with a mark. Choosing
/// one shows its steps and the objects it touches, and marks its news seen.
class TRizeni_Form : public QDialog {
    Q_OBJECT
public:
    TRizeni_Form(TDM1& dm, UserMessages& messages, QWidget* parent = nullptr);

    /// Reads the proceedings anew; none chosen.
    void reload();
    /// Shows the proceeding of the row and marks its news seen.
    void open(int row);

    QTableWidget* Rizeni_Grid = nullptr;
    QTextBrowser* Podrobnosti = nullptr;
    QLabel* StatusBar1 = nullptr;

private:
    void fillRow(int row, const StoredProceeding& p);
    /// The status line: how many proceedings, how many with news.
    void showCounts();

    TDM1& m_dm;
    UserMessages& m_messages;
    std::vector<StoredProceeding> m_proceedings;
};

} // namespace veritam
