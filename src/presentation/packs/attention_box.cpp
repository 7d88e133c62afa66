/*
 * Shows a modal notice of up to three bold lines over an Ok button. A third line holding an http
 * or https address with a host becomes a link: releasing the left button on it emits linkOpened
 * and hands the address to the desktop's URL handler. ShowAttention creates and opens a box; each
 * box deletes itself when closed, and its width follows the widest non-empty line.
 */
#include "presentation/packs/attention_box.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "presentation/button/skinned_button.h"

namespace presentation {

namespace {

bool webAddress(const QString& text) {
  // Parsed strictly from the trimmed text; text without an http or https scheme or without a host
  // is not a link.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

int AttentionBox::widthFor(int widestLine) {
  const int wide = widestLine + kLeftMargin + 50;
  // A sum below 350 gives a 400-pixel box instead.
  return wide >= 350 ? wide : 400;
}

AttentionBox::AttentionBox(const QString& line1, const QString& line2, const QString& linkLine,
                     QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Attention"));
  // Blocks only the parent window when there is one, otherwise the whole application.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // Deleted on close, so a returned pointer must not be used after the box closes.
  setAttribute(Qt::WA_DeleteOnClose);

  QFont font(QStringLiteral("Comic Sans MS"));
  font.setBold(true);
  font.setPixelSize(20);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kLeftMargin, 16, kLeftMargin, 12);
  layout->setSpacing(6);
  const QString texts[3] = {line1, line2, linkLine};
  int widest = 0;
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(texts[i], this);
    QFont f = font;
    // The third line is underlined even when it is not a link.
    if (i == 2) f.setUnderline(true);
    label->setFont(f);
    label->setTextFormat(Qt::PlainText);
    // A line of blanks is a spacer; only empty lines are hidden.
    label->setVisible(!texts[i].isEmpty());
    // A line of blanks still counts toward the width.
    if (!texts[i].isEmpty()) widest = std::max(widest, QFontMetrics(f).horizontalAdvance(texts[i]));
    layout->addWidget(label);
    m_lines[i] = label;
  }
  m_linkActive = webAddress(linkLine);
  if (m_linkActive) {
    m_lines[2]->setCursor(Qt::PointingHandCursor);
    m_lines[2]->setStyleSheet(QStringLiteral("color: #0000C0"));
    // The filter is installed only for an active link, so clicks on a plain third line do nothing.
    m_lines[2]->installEventFilter(this);
  }
  layout->addStretch(1);
  m_ok = new SkinnedButton(QStringLiteral("Ok"), this);
  m_ok->setSkinHeight(SkinHeight::Px30);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  m_ok->setFocus();
  layout->addWidget(m_ok);
  setFixedWidth(widthFor(widest));
}

// One-based; any other number gives nullptr.
QLabel* AttentionBox::line(int n) const { return (n >= 1 && n <= 3) ? m_lines[n - 1] : nullptr; }

bool AttentionBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_lines[2] && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QString address = m_lines[2]->text().trimmed();
    emit linkOpened(address);
    QDesktopServices::openUrl(QUrl(address));
    // The release is consumed; the press before it is not.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

AttentionBox* ShowAttention(QWidget* parent, const QString& line1, const QString& line2,
                         const QString& linkLine) {
  auto* form = new AttentionBox(line1, line2, linkLine, parent);
  form->open();
  return form;
}

AttentionBox* ShowMissingPack(QWidget* parent, const QString& cantFindText, const QString& fileName) {
  // The single blank keeps the second line visible as a spacer; the file name becomes a link only
  // if it parses as a web address.
  return ShowAttention(parent, cantFindText, QStringLiteral(" "), fileName);
}

}  // namespace presentation
