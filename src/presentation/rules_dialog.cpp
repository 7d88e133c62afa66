/*
 * Builds a help window that shows the rules for the current language as Markdown in a read-only
 * browser, with one Ok button that accepts the dialog. The constructor lays out the widgets once.
 * showRules reloads the header, the page and the button caption on every call, so a language
 * change between showings is picked up, and it brings the same window forward without blocking the
 * window behind it.
 */
#include "presentation/rules_dialog.h"

#include <QAbstractButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "words/rules_text.h"
#include "words/word_table.h"

namespace presentation {

RulesDialog::RulesDialog(QWidget* parent, bool dark, double scale) : AuxDialog(parent, dark, scale) {
  setObjectName(QStringLiteral("RulesDialog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(px(18), headerHeight() + px(10), px(18), px(14));
  m_page = new QTextBrowser(this);
  // Links in the text are not followed, so a click cannot replace the rules page.
  m_page->setOpenLinks(false);
  QFont f = m_page->font();
  f.setPixelSize(px(14));
  m_page->setFont(f);
  // A stretch of 1 lets the page take all spare height, while the button keeps its own height.
  outer->addWidget(m_page, 1);
  m_ok = MakeButton(QStringLiteral("Ok"), DialogButtonLook(dark, px(32)), this);
  m_ok->setFixedWidth(px(120));
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  setDefaultButton(m_ok);
  outer->addSpacing(px(6));
  outer->addWidget(m_ok, 0, Qt::AlignHCenter);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  resize(px(560), px(470));
}

void RulesDialog::showRules() {
  const QString title = words::Text(words::MenuRules);
  setHeader(title);
  m_page->setMarkdown(words::RulesText(words::CurrentLanguage()));
  // Markdown paragraphs come without spacing; the page reads better with it.
  QTextDocument* document = m_page->document();
  document->setDocumentMargin(px(8));
  // One cursor is moved to each block in turn, and setBlockFormat applies the wider bottom margin
  // to that block only.
  QTextCursor cursor(document);
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    format.setBottomMargin(px(7));
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }
  m_ok->setText(words::Text(words::ButtonOk));
  setWindowModality(Qt::NonModal);
  show();
  raise();
  activateWindow();
  m_page->setFocus();
}

}  // namespace presentation
