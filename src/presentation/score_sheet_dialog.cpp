/*
 * Shows a window-modal score sheet for one match: a self-painted grid of the deals beside seven
 * labelled values and, once the match is over, the result in words and an optional Play again
 * button. fill is where a game::MatchState reaches the widgets. It takes its strings from the
 * static helpers cellText, infoValues and resultInWords, and it hands a copy of the state to
 * ScoreGrid, which paints from that copy. showMatch is fill followed by open, and Play again
 * accepts the dialog before emitting playAgainChosen.
 */
#include "presentation/score_sheet_dialog.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "records/formats.h"
#include "words/word_table.h"

namespace presentation {

namespace {

// Only positive numbers get an explicit plus sign: 5 gives "+5", -3 gives "-3" and 0 gives "0".
QString Signed(int v) { return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v); }

// The same two-decimal comma form as the club table and the history.
QString Rating(double r) { return QString::fromStdString(records::FormatFixed2(r)); }

}  // namespace

// The grid picture: row numbers and cards, four columns on light red for the
// user and four on light blue for the opponent.
class ScoreGrid : public QWidget {
 public:
  // The fixed size is the design size times the scale, rounded to the nearest pixel: the 421 px
  // design width at scale 1.5 gives int(631.5 + 0.5) = 632.
  ScoreGrid(QWidget* parent, double scale) : QWidget(parent), m_scale(scale) {
    setFixedSize(int(kWidth * scale + 0.5), int(kHeight * scale + 0.5));
  }
  void setState(const game::MatchState& s, const QString& user, const QString& opponent) {
    m_state = s;
    m_user = user;
    m_opponent = opponent;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), Qt::white);
    // The white fill comes before the scale so it covers every device pixel; all later drawing is
    // in design pixels.
    p.scale(m_scale, m_scale);
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    const int headings[5] = {words::SheetCards, words::SheetOrder, words::SheetTaken,
                             words::SheetResult, words::SheetScore};
    // The names over the two groups of columns.
    const QRect userHead(colX(2), 0, 4 * kCell, kRow);
    const QRect opponentHead(colX(6), 0, 4 * kCell, kRow);
    p.fillRect(QRect(0, 0, colX(2), kRow), QColor(0xE8, 0xE0, 0xC8));
    p.fillRect(userHead, QColor(0xE8, 0x90, 0x90));
    p.fillRect(opponentHead, QColor(0x90, 0xB0, 0xE8));
    p.setPen(Qt::black);
    // A long name loses its end rather than both ends.
    const QFontMetrics fm(font);
    // Each name is elided to 6 px less than the width of its four columns, leaving 3 px clear at
    // either side.
    p.drawText(userHead, Qt::AlignCenter, fm.elidedText(m_user, Qt::ElideRight, userHead.width() - 6));
    p.drawText(opponentHead, Qt::AlignCenter, fm.elidedText(m_opponent, Qt::ElideRight, opponentHead.width() - 6));
    // Column 0: deal number, 1: cards, 2..5 user, 6..9 opponent.
    for (int col = 0; col < 10; ++col) {
      const QRect head(colX(col), kRow, colW(col), kRow);
      QColor fill = col < 2 ? QColor(0xE8, 0xE0, 0xC8) : col < 6 ? QColor(0xF4, 0xB0, 0xB0) : QColor(0xB0, 0xC8, 0xF4);
      p.fillRect(head, fill);
      p.setPen(Qt::black);
      QString text;
      if (col == 1) text = words::Text(words::SheetCards);
      // The modulo repeats the four headings for each group: column 2 takes headings[1], column 5
      // takes headings[4], and column 6 wraps back to headings[1].
      if (col >= 2) text = words::Text(headings[1 + (col - 2) % 4]);
      p.drawText(head, Qt::AlignCenter, text);
    }
    font.setBold(false);
    p.setFont(font);
    for (int deal = 1; deal <= game::kDealsPerMatch; ++deal) {
      // The two heading rows come first, so deal 1 sits at y = 2 * kRow = 40.
      const int y = (deal + 1) * kRow;
      for (int col = 0; col < 10; ++col) {
        const QRect cell(colX(col), y, colW(col), kRow);
        QColor fill = col < 2 ? QColor(0xF8, 0xF4, 0xE8) : col < 6 ? QColor(0xFF, 0xE0, 0xE0) : QColor(0xE0, 0xEA, 0xFF);
        p.fillRect(cell, fill);
        QString text;
        p.setPen(Qt::black);
        if (col == 0) text = QString::number(deal);
        if (col == 1) {
          text = QString::number(game::CardsForDeal(deal));
          // Only deal 9's card count is drawn in red; the pen is set back to black at the start of
          // every cell.
          if (deal == 9) p.setPen(QColor(200, 0, 0));
        }
        // Grid column 2 becomes sheet column 1, and grid column 9 becomes sheet column 8.
        if (col >= 2) {
          // Sheet columns: 1..4 the user, 5..8 the opponent.
          text = ScoreSheetDialog::cellText(m_state, deal, col - 1);
        }
        p.drawText(cell, Qt::AlignCenter, text);
      }
    }
    p.setPen(QColor(120, 120, 120));
    for (int col = 0; col <= 10; ++col) {
      const int x = col == 10 ? kWidth - 1 : colX(col);
      // Inner lines of a group start below the name row, so each name reads across its four
      // columns, while group edges run from the top. Index 10 is the right border, drawn at kWidth
      // - 1 to stay inside the widget.
      const bool groupEdge = col == 0 || col == 2 || col == 6 || col == 10;
      p.drawLine(x, groupEdge ? 0 : kRow, x, kHeight - 1);
    }
    for (int row = 0; row <= 18; ++row) {
      const int y = row == 18 ? kHeight - 1 : row * kRow;
      p.drawLine(0, y, kWidth - 1, y);
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(colX(2), 0, colX(2), kHeight);
    p.drawLine(colX(6), 0, colX(6), kHeight);
  }

 private:
  static constexpr int kRow = 20;
  static constexpr int kNum = 28;
  static constexpr int kCards = 40;
  static constexpr int kCell = 44;
  // The deal and card columns, eight cells of 44 px and one pixel for the right border: 28 + 40 +
  // 352 + 1 = 421.
  static constexpr int kWidth = kNum + kCards + 8 * kCell + 1;
  static constexpr int kHeight = 18 * kRow + 1;
  // Column 0 starts at 0 and column 1 at 28. Column k from 2 to 9 starts at 68 + (k - 2) * 44, so
  // column 6 starts at 244.
  static int colX(int col) { return col == 0 ? 0 : col == 1 ? kNum : kNum + kCards + (col - 2) * kCell; }
  static int colW(int col) { return col == 0 ? kNum : col == 1 ? kCards : kCell; }

  double m_scale = 1.0;
  game::MatchState m_state;
  QString m_user;
  QString m_opponent;
};

ScoreSheetDialog::ScoreSheetDialog(QWidget* parent, bool dark, double scale) : AuxDialog(parent, dark, scale) {
  setObjectName(QStringLiteral("ScoreSheetDialog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(px(16), headerHeight() + px(12), px(16), px(14));
  auto* row = new QHBoxLayout;
  row->setSpacing(px(18));
  m_grid = new ScoreGrid(this, scale);
  row->addWidget(m_grid, 0, Qt::AlignTop);
  auto* info = new QGridLayout;
  info->setVerticalSpacing(px(10));
  m_heading = new QLabel(this);
  QFont bold = m_heading->font();
  bold.setBold(true);
  bold.setPixelSize(px(17));
  m_heading->setFont(bold);
  info->addWidget(m_heading, 0, 0, 1, 2);
  QFont plain = m_heading->font();
  plain.setPixelSize(px(14));
  // Row 0 of the info grid holds the heading and the seven label/value pairs take rows 1 to 7. The
  // result takes row 8, and the stretch on row 9 keeps everything at the top.
  for (int i = 0; i < 7; ++i) {
    m_labels[i] = new QLabel(this);
    m_values[i] = new QLabel(this);
    m_labels[i]->setFont(plain);
    QFont vf = plain;
    vf.setBold(true);
    m_values[i]->setFont(vf);
    m_values[i]->setObjectName(QStringLiteral("info%1").arg(i));
    m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    info->addWidget(m_labels[i], i + 1, 0);
    info->addWidget(m_values[i], i + 1, 1);
  }
  // The match's result in words, under the figures, once it is over.
  m_result = new QLabel(this);
  m_result->setObjectName(QStringLiteral("resultInWords"));
  m_result->setWordWrap(true);
  QFont rf = bold;
  rf.setPixelSize(px(16));
  m_result->setFont(rf);
  m_result->setMaximumWidth(px(260));
  info->addWidget(m_result, 8, 0, 1, 2);
  info->setRowStretch(9, 1);
  row->addLayout(info);
  outer->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_ok = MakeButton(QStringLiteral("Ok"), DialogButtonLook(dark, px(32)), this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setFixedWidth(px(120));
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  setDefaultButton(m_ok);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  buttons->addWidget(m_ok);
  m_playAgain = MakeButton(QString(), DialogButtonLook(dark, px(32)), this);
  m_playAgain->setObjectName(QStringLiteral("playAgain"));
  m_playAgain->setFixedWidth(px(170));
  m_playAgain->setCursor(Cursors::get(CursorKind::Hand));
  m_playAgain->hide();
  connect(m_playAgain, &QAbstractButton::clicked, this, [this] {
    // The sheet is accepted before the signal, so handlers of playAgainChosen run with it already
    // closed.
    accept();
    emit playAgainChosen();
  });
  buttons->addSpacing(px(16));
  buttons->addWidget(m_playAgain);
  buttons->addStretch();
  outer->addLayout(buttons);
}

QString ScoreSheetDialog::resultInWords(const game::MatchState& s) {
  if (!s.matchOver) return {};
  // The result reads score[2], as infoValues and fill do. Above zero is a win, below zero a loss
  // and zero a draw; a loss of 12 reads "-12" through Signed, and the new rating follows on a
  // second line.
  const int score = s.score[2];
  const QString outcome = score > 0   ? words::Text(words::MatchWonBy).arg(Signed(score))
                          : score < 0 ? words::Text(words::MatchLostBy).arg(Signed(score))
                                      : words::Text(words::MatchDrawn);
  return outcome + QLatin1Char('\n') + words::Text(words::MatchNewRating).arg(Rating(s.newRating));
}

void ScoreSheetDialog::setPlayAgainOffered(bool offered) {
  m_playAgainOffered = offered;
  // This shows or hides the button at once, whatever the match state; the next fill also applies
  // the match-over condition.
  m_playAgain->setVisible(offered);
}

// QWidget::isVisible is also false while the sheet itself is not shown, so this is empty then as
// well as while the match runs.
QString ScoreSheetDialog::resultShown() const { return m_result->isVisible() ? m_result->text() : QString(); }

QString ScoreSheetDialog::cellText(const game::MatchState& state, int deal, int column) {
  // Deals outside 1..kDealsPerMatch and columns outside 1..8 give an empty string without reading
  // the sheet.
  if (deal < 1 || deal > game::kDealsPerMatch || column < 1 || column > 8) return {};
  const int v = state.sheet.at(deal, column);
  return v == game::kUnplayedCell ? QString() : QString::number(v);
}

QStringList ScoreSheetDialog::infoValues(const game::MatchState& s) {
  // The general score is the initial score plus score[2], so 100 and a result of -12 give 88. The
  // three values that need a finished match show this question mark until then.
  const QString unknown = QStringLiteral("?");
  return {
      QString::number(s.matchNumber),
      QString::number(s.matchInCycle()),
      QString::number(s.initialScore),
      s.matchOver ? Signed(s.score[2]) : unknown,
      s.matchOver ? QString::number(s.initialScore + s.score[2]) : unknown,
      Rating(s.rating),
      s.matchOver ? Rating(s.newRating) : unknown,
  };
}

void ScoreSheetDialog::fill(const game::MatchState& state, const QString& playerName) {
  setHeader(words::Text(words::SheetPlayer) + QStringLiteral(":  ") + playerName);
  m_heading->setText(words::Text(words::SheetInformation));
  const int rows[7] = {words::SheetGeneralNumber, words::SheetNumberInCycle, words::SheetInitialScore,
                       words::SheetCurrentScore,  words::SheetGeneralScore,  words::SheetInitialRating,
                       words::SheetCurrentRating};
  const QStringList values = infoValues(state);
  for (int i = 0; i < 7; ++i) {
    m_labels[i]->setText(words::Text(rows[i]));
    m_values[i]->setText(values[i]);
  }
  m_ok->setText(words::Text(words::ButtonOk));
  m_playAgain->setText(words::Text(words::PlayAgain));
  const QString result = resultInWords(state);
  m_result->setText(result);
  m_result->setVisible(!result.isEmpty());
  // The result's colour follows the sign of score[2]: green for a win, red for a loss and the
  // dialog's text colour for a draw, each in a lighter shade on the dark design.
  const QColor won = dark() ? QColor(0x80, 0xFF, 0x80) : QColor(0x00, 0x80, 0x00);
  const QColor lost = dark() ? QColor(0xFF, 0x80, 0x80) : QColor(0xB0, 0x00, 0x00);
  const int score = state.score[2];
  m_result->setStyleSheet(
      QStringLiteral("color: %1").arg((score > 0 ? won : score < 0 ? lost : textColour()).name()));
  m_playAgain->setVisible(m_playAgainOffered && state.matchOver);
  m_grid->setState(state, playerName, words::Text(words::ComputerName));
}

void ScoreSheetDialog::showMatch(const game::MatchState& state, const QString& playerName) {
  fill(state, playerName);
  // WindowModal blocks input to the parent window only, and QDialog::open returns at once instead
  // of running a local event loop as exec does.
  setWindowModality(Qt::WindowModal);
  open();
  m_ok->setFocus();
}

QString ScoreSheetDialog::shownInfo(int line) const {
  return line >= 0 && line < 7 ? m_values[line]->text() : QString();
}

}  // namespace presentation
