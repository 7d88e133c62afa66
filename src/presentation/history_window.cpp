/*
 * Builds the history dialog in one of four looks: three light designs with a header picture and a
 * red rule, and a dark design painted from the graphics pack's window picture with animated icons.
 * The constructor creates the widgets in the user's font roles and settles m_dark and m_design
 * from whether the GFormHistory picture loads. It then calls applyDesign to place and style the
 * widgets, and only after that calls listFiles and showFile, which use the positions applyDesign
 * stored. Choosing a list row sets m_chosen to that row plus one, emits chosenChanged and refills
 * the grid. paintEvent draws the dark look over the base paint, and the icon timer runs between
 * showEvent and hideEvent.
 */
#include "presentation/history_window.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "presentation/button/skinned_button.h"
#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "presentation/frame_animation.h"
#include "records/history.h"
#include "words/word_table.h"

namespace presentation {

namespace {

// The grid ends at 200 + 566 = 766 inside the 770-pixel width. Each 48-pixel icon square starts at
// one of the kIconLefts.
constexpr int kClientWidth = 770;
constexpr int kListHeight = 265;
constexpr int kGridLeft = 200;
constexpr int kGridWidth = 566;
constexpr int kGridHeight = 391;
constexpr int kDecorationLeft = 65;
constexpr int kDecorationSize = 70;
constexpr int kIconSize = 48;
constexpr int kIconTop = 23;
constexpr int kIconLefts[] = {25, 697};

// Where the parts sit below the header of each design; the taller the
// header, the lower everything else.
struct Positions {
  // These fields hold the header label's height, the rule's top, the client height, and the tops
  // of the list with the grid, the hourglass and the Ok button.
  int header;
  int panelTop;
  int clientHeight;
  int listTop;
  int decorationTop;
  int buttonTop;
};

// The dark look ignores the design, and its header and rule are hidden, so their zeros are never
// used. In every case the 391-pixel grid ends 9 pixels above the bottom, and the 30-pixel button
// ends 10 above it. The hourglass ends 10 above the button and starts 15 below the 265-pixel list.
// Design 2, for example, gives 90 + 391 = 481 of 490, and the button runs 450–480.
Positions PositionsFor(int design, bool dark) {
  if (dark) return {0, 0, 530, 130, 410, 490};
  switch (design) {
    case 1: return {48, 60, 475, 75, 355, 435};
    case 3: return {116, 121, 530, 130, 410, 490};
    default: return {64, 75, 490, 90, 370, 450};
  }
}

// Scroll bars in the dark design's colours instead of the light system ones.
const QString kDarkScrollBars = QStringLiteral(
    "QScrollBar:vertical { background: #5A0096; width: 16px; margin: 16px 0; border: none; }"
    "QScrollBar::handle:vertical { background: #C8AF32; min-height: 24px; border-radius: 3px; margin: 1px 2px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: #3C0064; height: 16px;"
    " subcontrol-origin: margin; }"
    "QScrollBar::add-line:vertical { subcontrol-position: bottom; }"
    "QScrollBar::sub-line:vertical { subcontrol-position: top; }"
    "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical { width: 6px; height: 6px; background: #C8AF32; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");

// `local` is the text colour for kinds without a colour of their own: black on the dark design's
// cells, and the window text colour otherwise.
QColor KindColour(char kind, const QColor& local) {
  switch (kind) {
    case 'N': return QColor(0x00, 0x80, 0x00);
    case 'A': return QColor(0xFF, 0x00, 0x00);
    case 'T': return QColor(0x00, 0x00, 0xFF);
    default: return local;
  }
}

QStringList SerifFamilies() { return {QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")}; }

// The first design's name picture: the caption in dark red letters with a
// gold edge and a soft shadow, on nothing.
QPixmap NamePicture(const QString& caption, QSize size) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = AuxFontOf(AuxFont{}, SerifFamilies(), 36, true);
  while (f.pixelSize() > 12 && QFontMetrics(f).horizontalAdvance(caption) > size.width() - 20)
    f.setPixelSize(f.pixelSize() - 1);
  QPainterPath text;
  text.addText(0, 0, f, caption);
  const QRectF bounds = text.boundingRect();
  text.translate(size.width() / 2.0 - bounds.center().x(), size.height() / 2.0 - bounds.center().y());
  p.fillPath(text.translated(2, 2), QColor(0, 0, 0, 90));
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0, QColor(0xE0, 0x20, 0x20));
  fill.setColorAt(1, QColor(0x70, 0x00, 0x00));
  p.setPen(QPen(QColor(0xC8, 0xAF, 0x32), 1.2));
  p.setBrush(fill);
  p.drawPath(text);
  return picture;
}

// The grid's current row in its own colour, the text keeping the colour of
// its kind of game.
class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(QColor current, QObject* parent) : QStyledItemDelegate(parent), m_current(current) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!(option.state & QStyle::State_Selected)) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->fillRect(option.rect, m_current);
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_Selected;
    m_currentRow = true;
    QStyledItemDelegate::paint(painter, plain, index);
    m_currentRow = false;
  }

 protected:
  // m_currentRow is true only during the base paint of a selected cell, which is why paint, a
  // const method, can set it as a mutable member.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The cell's own background would cover the current row's colour.
    if (m_currentRow) option->backgroundBrush = Qt::NoBrush;
  }

 private:
  QColor m_current;
  mutable bool m_currentRow = false;
};

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent, std::filesystem::path folder, int chosen, const AuxLook& look)
    : QDialog(parent), m_folder(std::move(folder)), m_chosen(chosen) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(words::Text(words::HistoryCaption));

  m_header = new QLabel(this);
  m_header->setObjectName(QStringLiteral("header"));
  m_header->setAlignment(Qt::AlignCenter);
  m_rule = new QFrame(this);
  m_rule->setObjectName(QStringLiteral("rule"));
  m_rule->setStyleSheet(QStringLiteral("background: #CC0000;"));

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("fileList"));
  // The user's font roles: the file list in the fixed-pitch one, the grid
  // and the caption in the small one, the button in the large one.
  QFont lf = AuxFontOf(look.fixed, {QStringLiteral("DejaVu Sans Mono")}, 13, false);
  lf.setStyleHint(QFont::Monospace);
  m_list->setFont(lf);
  // The small font role is kept for the caption font that applyDesign builds.
  m_small = look.small;
  m_list->setCursor(Cursors::get(CursorKind::Hand));

  m_grid = new QTableWidget(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->verticalHeader()->hide();
  // The last column takes what the others leave, so no bare header remains.
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setFont(AuxFontOf(look.small, SerifFamilies(), 12, false));
  // Rows grow with a larger font rather than clipping it.
  m_grid->verticalHeader()->setDefaultSectionSize(std::max(20, QFontMetrics(m_grid->font()).height() + 4));

  m_decoration = new FrameAnimation(HistoryDecorFrames(), this);
  m_decoration->setObjectName(QStringLiteral("hourglass"));

  // The dark design and the third one need the graphics pack; the window
  // shows the second design when its picture cannot be had.
  GraphicsPictures pictures(look.packs);
  const QImage window = pictures.picture(QStringLiteral("GFormHistory"));
  // The dark look is used only when asked for and its picture loads. Without the picture the
  // design falls back to 2; otherwise it is clamped, so 0 becomes 1 and 7 becomes 3.
  m_dark = look.dark && !window.isNull();
  m_design = window.isNull() ? 2 : std::clamp(look.design, 1, 3);
  if (m_dark) {
    m_window = QPixmap::fromImage(window);
    m_title = QPixmap::fromImage(pictures.languagePicture(QStringLiteral("GFormHistory")));
    // The icon strip is cut into the frames the icon timer steps through.
    m_icon = SplitStrip(pictures.picture(QStringLiteral("GIcon48History")), kIconSize);
  }

  ButtonLook buttonLook = DialogButtonLook(m_dark, 30);
  // The light designs put yellow text on red buttons. The dark look keeps the colours
  // DialogButtonLook gives it.
  if (!m_dark) {
    buttonLook.scheme = ButtonScheme::Red;
    buttonLook.text = QColor(0xFF, 0xFF, 0x00);
    buttonLook.hover = Qt::white;
  }
  m_ok = MakeButton(words::Text(words::ButtonOk), buttonLook, this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setFont(AuxFontOf(look.large, {QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")}, 22, true));
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  SetNewSkinOfButtons(this, look.newSkin);

  // This must run before listFiles, which places the list and button at the m_listTop and
  // m_buttonTop stored here.
  applyDesign(pictures);

  // Each tick moves to the next icon frame, wrapping with the modulo. Only the two 48x48 icon
  // squares are repainted, not the whole window.
  m_iconTimer.setInterval(100);
  connect(&m_iconTimer, &QTimer::timeout, this, [this] {
    if (m_icon.isEmpty()) return;
    m_iconFrame = (m_iconFrame + 1) % int(m_icon.size());
    for (int x : kIconLefts) update(x, kIconTop, kIconSize, kIconSize);
  });

  // Rows count from 0 and file numbers from 1. The guard ignores a cleared list, the disabled
  // placeholder and the row already chosen.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0 || !m_list->isEnabled() || row + 1 == m_chosen) return;
    m_chosen = row + 1;
    emit chosenChanged(m_chosen);
    showFile();
  });
  listFiles();
  showFile();
}

void HistoryWindow::applyDesign(GraphicsPictures& pictures) {
  const Positions at = PositionsFor(m_design, m_dark);
  // The fixed size and the stored tops come from the design's positions, and the grid and
  // hourglass move with them.
  setFixedSize(kClientWidth, at.clientHeight);
  m_listTop = at.listTop;
  m_buttonTop = at.buttonTop;
  m_header->setVisible(!m_dark);
  m_rule->setVisible(!m_dark);
  m_grid->setGeometry(kGridLeft, at.listTop, kGridWidth, kGridHeight);
  m_decoration->setGeometry(kDecorationLeft, at.decorationTop, kDecorationSize, kDecorationSize);

  const QString caption = words::Text(words::HistoryCaption);
  const QFont captionFont = AuxFontOf(m_small, SerifFamilies(), 40, true);
  if (!m_dark) {
    // The 610-wide header at x 80 leaves 80 pixels on each side of the 770-wide window. The rule
    // spans 760 pixels from x 5.
    m_header->setGeometry(80, 5, 610, at.header);
    m_rule->setGeometry(5, at.panelTop, 760, 6);
    if (m_design == 1) {
      m_header->setPixmap(NamePicture(caption, m_header->size()));
    } else if (m_design == 2) {
      m_header->setPixmap(CaptionBand(caption, m_header->size(), captionFont, QColor(0xFF, 0xFF, 0x00)));
    } else {
      // The ribbon with the language's header text laid over it, both
      // centred over the window.
      QPixmap band(m_header->size());
      band.fill(Qt::transparent);
      QPainter p(&band);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      const QImage ribbon = pictures.picture(QStringLiteral("GLenta590x116"));
      const QImage title = pictures.languagePicture(QStringLiteral("GFormHistory"));
      if (!ribbon.isNull()) p.drawImage(QRect(10, 0, 590, 116), ribbon);
      if (!title.isNull()) {
        p.drawImage(QRect(10, -5, 590, 100), title);
      } else {
        p.drawPixmap(10, 26, CaptionBand(caption, QSize(590, 64), captionFont, QColor(0xFF, 0xFF, 0x00)));
      }
      p.end();
      m_header->setPixmap(band);
    }
  }

  // The %1 placeholders take the panel colour. arg replaces every one of them, including those in
  // the scroll bar sheet appended to each.
  if (m_dark) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, DarkGold());
    setPalette(pal);
    const QString panel = DarkPanel().name();
    m_list->setStyleSheet((QStringLiteral("QListWidget { background: %1; color: #FFFF00; border: 1px solid #C8AF32; }"
                                         "QListWidget::item:selected { background: #FFFF00; color: %1; }"
                                         "QListWidget:disabled { color: #E0E000; }") +
                           kDarkScrollBars)
                              .arg(panel));
    m_grid->setStyleSheet((QStringLiteral("QTableWidget { background: %1; gridline-color: #5A0096; border: 1px solid #C8AF32; }"
                                         "QHeaderView::section { background: %1; color: #FFFF00; font-weight: bold;"
                                         " border: 1px solid #5A0096; padding: 0px; }"
                                         "QHeaderView, QTableCornerButton::section { background: %1; }") +
                           kDarkScrollBars)
                              .arg(panel));
  } else {
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: white; color: black; }"));
    m_grid->setStyleSheet(QStringLiteral(
        "QTableWidget { background: white; gridline-color: #C0C0C0; }"
        "QHeaderView::section { background: #E6E6FF; color: maroon; font-weight: bold; border: 1px solid #C0C0C0;"
        " padding: 0px; }"));
  }
  // Parented to the grid, the delegate is freed with it. The current row is pale yellow in the
  // dark look and pink in the light ones.
  m_grid->setItemDelegate(new RowDelegate(m_dark ? QColor(0xFF, 0xFF, 0xB4) : QColor(0xFF, 0xCC, 0xCC), m_grid));
}

void HistoryWindow::listFiles() {
  // Blocking keeps clear and setCurrentRow from calling the row handler mid-rebuild. The blocker
  // lifts when the function returns, including the early return.
  const QSignalBlocker block(m_list);
  m_list->clear();
  const std::vector<records::HistoryFileInfo> files = records::ListHistoryFiles(m_folder);
  const int before = m_chosen;
  m_chosen = records::ChooseHistoryFile(m_chosen, int(files.size()));
  if (m_chosen != before) emit chosenChanged(m_chosen);
  // More than 16 files widen the list and button from 180 to 193 pixels.
  const int width = files.size() <= 16 ? 180 : 193;
  m_list->setGeometry(5, m_listTop, width, kListHeight);
  m_ok->setGeometry(5, m_buttonTop, width, 30);
  // With no files, one disabled placeholder line stands in the list and no row is current.
  if (files.empty()) {
    m_list->addItem(words::Text(words::HistoryNoFiles));
    m_list->setEnabled(false);
    return;
  }
  m_list->setEnabled(true);
  for (const records::HistoryFileInfo& f : files) m_list->addItem(QString::fromStdString(f.label));
  // File number m_chosen sits in row m_chosen - 1.
  m_list->setCurrentRow(m_chosen - 1);
}

void HistoryWindow::showFile() {
  static const int headers[] = {words::HistoryTime,   words::HistoryDate,   words::HistoryPlayer, words::HistoryGames,
                                words::HistoryResult, words::HistoryRating, words::HistoryType};
  // clear also removes the header labels, so they are set again below.
  m_grid->clear();
  m_grid->setColumnCount(7);
  QStringList labels;
  for (int h : headers) labels << words::Text(h);
  m_grid->setHorizontalHeaderLabels(labels);
  m_grid->setRowCount(0);
  std::vector<records::HistoryRow> rows;
  // A number of 0 or below, or a read that returns nothing, leaves the grid with headers and no
  // rows.
  if (m_chosen > 0) {
    if (auto read = records::ReadHistoryFile(m_folder, m_chosen)) rows = std::move(*read);
  }
  m_grid->setRowCount(int(rows.size()));
  // The current row stands out only when there is a choice of rows.
  m_grid->setSelectionMode(rows.size() > 1 ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
  // Every cell is given its background explicitly, lilac in the dark look, so the style sheet's
  // colour does not decide it.
  const QColor local = m_dark ? QColor(Qt::black) : palette().color(QPalette::WindowText);
  const QColor background = m_dark ? QColor(0xE3, 0xB9, 0xFF) : QColor(Qt::white);
  for (int r = 0; r < int(rows.size()); ++r) {
    const records::HistoryRow& row = rows[r];
    const QString cells[] = {QString::fromStdString(row.time).trimmed(),  QString::fromStdString(row.date).trimmed(),
                             QString::fromStdString(row.player).trimmed(), QString::fromStdString(row.games).trimmed(),
                             QString::fromStdString(row.result).trimmed(), QString::fromStdString(row.rating).trimmed(),
                             QString::fromStdString(std::string(records::KindWord(row.kind)))};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      item->setForeground(KindColour(row.kind, local));
      item->setBackground(background);
      m_grid->setItem(r, c, item);
    }
  }
  // The date takes what its font needs beyond the classic 65 pixels, so
  // that no date is cut; the player gives those pixels.
  const int date = std::max(65, QFontMetrics(m_grid->font()).horizontalAdvance(QStringLiteral("00.00.0000")) + 8);
  const int widths[] = {45, date, 210 - (date - 65), 45, 55, 55, 80};
  for (int c = 0; c < 7; ++c) m_grid->setColumnWidth(c, widths[c]);
  // The player column gives way to the scroll bar.
  if (m_grid->verticalScrollBar()->isVisible() || m_grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    m_grid->setColumnWidth(2, 190 - (date - 65));
  // The newest record is the current row, in view.
  if (rows.size() > 1) m_grid->selectRow(int(rows.size()) - 1);
  if (!rows.empty()) m_grid->scrollToBottom();
}

void HistoryWindow::paintEvent(QPaintEvent* event) {
  // The light designs stop after the base paint. In the dark look the window picture is stretched
  // over the whole client area, covering the palette background.
  QDialog::paintEvent(event);
  if (!m_dark) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(rect(), m_window);
  // The title at x 90, 590 wide, leaves 90 pixels on each side. The icons draw the current timer
  // frame at both kIconLefts.
  if (!m_title.isNull()) p.drawPixmap(QRect(90, 0, 590, 100), m_title);
  if (!m_icon.isEmpty())
    for (int x : kIconLefts) p.drawPixmap(x, kIconTop, m_icon[m_iconFrame]);
}

void HistoryWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The timer runs only in the dark look with more than one icon frame. hideEvent stops it in any
  // case.
  if (m_dark && m_icon.size() > 1) m_iconTimer.start();
}

void HistoryWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  m_iconTimer.stop();
}

}  // namespace presentation
