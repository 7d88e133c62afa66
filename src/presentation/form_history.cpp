/*
 * Builds the history dialog in the light design, with a 64-pixel header: a caption label, a red
 * rule, a file list on the left with the Ok button under it, and a seven-column grid on the right.
 * The constructor creates the widgets and connects list row changes to a new chosen number. It
 * then calls listFiles before showFile, so the grid reads the number that listFiles has settled.
 * listFiles rebuilds the list from the data folder and corrects m_chosen, emitting chosenChanged
 * only when the number moved. showFile clears the grid and fills it from the chosen file,
 * colouring each row by its kind.
 */
#include "presentation/form_history.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "records/history.h"
#include "words/word_table.h"

namespace presentation {

namespace {

// The light design with the resized caption picture: header 64 pixels.
constexpr int PanelTop = 75;
// The list starts 9 pixels below the 6-pixel rule at 75. The button at 450 is 30 high, so it ends
// 10 pixels above the 490-pixel client height.
constexpr int ListTop = 90;
constexpr int ButtonTop = 450;
constexpr int ClientHeight = 490;
constexpr int ClientWidth = 770;

// 'N' rows are green, 'A' red and 'T' blue. Any other kind letter takes the palette's window text
// colour, so such a row reads like ordinary text.
QColor KindColour(char kind, const QPalette& palette) {
  switch (kind) {
    case 'N': return QColor(0x00, 0x80, 0x00);
    case 'A': return QColor(0xFF, 0x00, 0x00);
    case 'T': return QColor(0x00, 0x00, 0xFF);
    default: return palette.color(QPalette::WindowText);
  }
}

}  // namespace

TFHistory::TFHistory(QWidget* parent, std::filesystem::path folder, int chosen)
    : QDialog(parent), m_folder(std::move(folder)), m_chosen(chosen) {
  setObjectName(QStringLiteral("TFHistory"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(words::Text(words::HistoryCaption));
  setFixedSize(ClientWidth, ClientHeight);

  auto* header = new QLabel(words::Text(words::HistoryCaption).toUpper(), this);
  header->setObjectName(QStringLiteral("Image0"));
  header->setAlignment(Qt::AlignCenter);
  header->setGeometry(80, 5, 610, 64);
  QFont hf;
  hf.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
  hf.setPixelSize(40);
  hf.setBold(true);
  header->setFont(hf);
  header->setStyleSheet(QStringLiteral(
      "QLabel { color: #FFFF00; border-radius: 8px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #A01818, stop:0.5 #D03030, stop:1 #801010); }"));
  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Panel1"));
  rule->setGeometry(5, PanelTop, 760, 6);
  rule->setStyleSheet(QStringLiteral("background: #CC0000;"));

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("ListBox1"));
  QFont lf(QStringLiteral("DejaVu Sans Mono"));
  lf.setStyleHint(QFont::Monospace);
  lf.setPixelSize(13);
  m_list->setFont(lf);
  m_list->setCursor(Cursors::get(CursorKind::Hand));

  m_grid = new QTableWidget(this);
  m_grid->setObjectName(QStringLiteral("SG"));
  // The height is 450 + 30 - 90 + 10 = 400, so the grid runs from y 90 to 490, the bottom of the
  // client area. Its 566-pixel width from x 200 ends at 766.
  m_grid->setGeometry(200, ListTop, 566, ButtonTop + 30 - ListTop + 10);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->verticalHeader()->hide();
  m_grid->verticalHeader()->setDefaultSectionSize(20);
  // With this policy the test at the end of showFile holds, and the player column is narrowed to
  // make room for the bar.
  m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont gf;
  gf.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
  gf.setPixelSize(12);
  m_grid->setFont(gf);
  m_grid->setStyleSheet(QStringLiteral(
      "QTableWidget { background: white; color: black; gridline-color: #C0C0C0; }"
      "QTableWidget::item { padding: 0px; }"
      "QTableWidget::item:selected { background: #FFCCCC; }"
      "QHeaderView::section { background: #E6E6FF; color: maroon; font-weight: bold; border: 1px solid #C0C0C0; }"));

  ButtonLook look = DialogButtonLook(false, 30);
  look.scheme = ButtonScheme::Red;
  look.text = QColor(0xFF, 0xFF, 0x00);
  look.hover = Qt::white;
  m_ok = MakeButton(words::Text(words::ButtonOk), look, this);
  m_ok->setObjectName(QStringLiteral("ok"));
  QFont bf;
  bf.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
  bf.setPixelSize(22);
  bf.setBold(true);
  m_ok->setFont(bf);
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  // Accepting closes the dialog, and WA_DeleteOnClose then frees it.
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);

  // List rows count from 0 and file numbers from 1, so row 2 is file 3. The guard skips the -1 of
  // a cleared list, the disabled placeholder of the no-files case and the row already chosen, so
  // nothing is read twice.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0 || !m_list->isEnabled() || row + 1 == m_chosen) return;
    m_chosen = row + 1;
    emit chosenChanged(m_chosen);
    showFile();
  });
  listFiles();
  showFile();
}

void TFHistory::listFiles() {
  // The blocker keeps clear and setCurrentRow from firing currentRowChanged into the constructor's
  // handler, which would change m_chosen and re-read a file mid-rebuild. It unblocks when the
  // function returns, including the early return.
  const QSignalBlocker block(m_list);
  m_list->clear();
  const std::vector<records::HistoryFileInfo> files = records::ListHistoryFiles(m_folder);
  const int before = m_chosen;
  // The old number and the count of files go in, and the result replaces m_chosen. Only an actual
  // change is reported to the caller.
  m_chosen = records::ChooseHistoryFile(m_chosen, int(files.size()));
  if (m_chosen != before) emit chosenChanged(m_chosen);
  // With more than 16 files the list and button widen from 180 to 193 pixels. The list height is
  // 450 - 10 - 90 = 350.
  const int width = files.size() <= 16 ? 180 : 193;
  m_list->setGeometry(5, ListTop, width, ButtonTop - 10 - ListTop);
  m_ok->setGeometry(5, ButtonTop, width, 30);
  // With no files the list holds one disabled line and no row is current, so the row handler
  // ignores it.
  if (files.empty()) {
    m_list->addItem(words::Text(words::HistoryNoFiles));
    m_list->setEnabled(false);
    return;
  }
  m_list->setEnabled(true);
  for (const records::HistoryFileInfo& f : files) m_list->addItem(QString::fromStdString(f.label));
  // This turns the file number back into a row: file 1 is row 0.
  m_list->setCurrentRow(m_chosen - 1);
}

void TFHistory::showFile() {
  static const int headers[] = {words::HistoryTime,   words::HistoryDate,   words::HistoryPlayer, words::HistoryGames,
                                words::HistoryResult, words::HistoryRating, words::HistoryType};
  // clear drops the header labels as well as the items, so the labels are set again on each call.
  m_grid->clear();
  m_grid->setColumnCount(7);
  QStringList labels;
  for (int h : headers) labels << words::Text(h);
  m_grid->setHorizontalHeaderLabels(labels);
  m_grid->setRowCount(0);
  std::vector<records::HistoryRow> rows;
  // A number of 0 or below reads nothing, and an empty result from ReadHistoryFile leaves rows
  // empty. Either way the grid shows only its headers.
  if (m_chosen > 0) {
    if (auto read = records::ReadHistoryFile(m_folder, m_chosen)) rows = std::move(*read);
  }
  m_grid->setRowCount(int(rows.size()));
  const QPalette palette = this->palette();
  for (int r = 0; r < int(rows.size()); ++r) {
    const records::HistoryRow& row = rows[r];
    // Fields are trimmed of padding blanks. The kind column shows the word KindWord gives for the
    // kind letter.
    const QString cells[] = {QString::fromStdString(row.time).trimmed(),  QString::fromStdString(row.date).trimmed(),
                             QString::fromStdString(row.player).trimmed(), QString::fromStdString(row.games).trimmed(),
                             QString::fromStdString(row.result).trimmed(), QString::fromStdString(row.rating).trimmed(),
                             QString::fromStdString(std::string(records::KindWord(row.kind)))};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Only the player column (2) is left-aligned; the others are centred.
      item->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      item->setForeground(KindColour(row.kind, palette));
      m_grid->setItem(r, c, item);
    }
  }
  // The date takes a few pixels more than its classic 65 so that the dates
  // of fonts wider than the classic one are not cut; the player gives them.
  static const int widths[] = {45, 72, 203, 45, 55, 55, 80};
  // The widths sum to 555 pixels.
  for (int c = 0; c < 7; ++c) m_grid->setColumnWidth(c, widths[c]);
  // The player column gives way to the scroll bar.
  if (m_grid->verticalScrollBar()->isVisible() || m_grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    m_grid->setColumnWidth(2, 183);
  // Scrolling to the bottom brings the file's last rows into view.
  if (!rows.empty()) m_grid->scrollToBottom();
}

}  // namespace presentation
