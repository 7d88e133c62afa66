/*
 * Builds the player dialog's name, password and repeat fields, a name counter, a message line, an
 * optional network section and Ok/Cancel. openForMember and openForNewPlayer set m_index and which
 * fields are enabled, then open the dialog window-modally. Ok runs tryAccept: check() validates
 * the fields and fills a PlayerChoice, the network fields are checked when the network game is on,
 * and only then is the dialog accepted and chosen emitted. Any failure writes a message and leaves
 * the dialog open.
 */
#include "presentation/player_dialog.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "presentation/duo_fields.h"
#include "records/club.h"
#include "game/cp1251.h"
#include "words/word_table.h"

namespace presentation {

namespace {

// toStdString yields UTF-8, which ToCp1251 turns into the club files' byte encoding.
std::string Bytes(const QString& text) { return game::ToCp1251(text.toStdString()); }

// resize pads with blanks or cuts to n: "abc" with n = 5 gives "abc  ".
std::string Padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

PlayerDialog::PlayerDialog(QWidget* parent, bool dark) : AuxDialog(parent, dark) {
  setObjectName(QStringLiteral("PlayerDialog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(28, headerHeight() + 14, 28, 16);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  m_nameLabel = new QLabel(this);
  m_passwordLabel = new QLabel(this);
  m_repeatLabel = new QLabel(this);
  m_name = new QLineEdit(this);
  m_password = new QLineEdit(this);
  m_repeat = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("playerName"));
  m_password->setObjectName(QStringLiteral("password"));
  m_repeat->setObjectName(QStringLiteral("passwordRepeat"));
  m_name->setMaxLength(kNameLength);
  QFont f = font();
  f.setPixelSize(16);
  f.setBold(true);
  for (QLabel* l : {m_nameLabel, m_passwordLabel, m_repeatLabel}) {
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1").arg(textColour().name()));
  }
  QFont editFont(QStringLiteral("Courier New"));
  editFont.setStyleHint(QFont::Monospace);
  editFont.setPixelSize(17);
  editFont.setBold(true);
  for (QLineEdit* e : {m_name, m_password, m_repeat}) {
    e->setFont(editFont);
    e->setCursor(Cursors::get(CursorKind::Edit));
  }
  for (QLineEdit* e : {m_password, m_repeat}) {
    e->setMaxLength(kPasswordLength);
    e->setEchoMode(QLineEdit::Password);
    // "#" for every character typed.
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    e->setFixedWidth(110);
  }
  m_name->setMinimumWidth(250);
  // The club files keep 20 characters of a name: the counter shows how many
  // are left, and the message line says so when the field is full.
  m_nameCount = new QLabel(this);
  m_nameCount->setObjectName(QStringLiteral("nameCount"));
  QFont cf = f;
  cf.setPixelSize(13);
  cf.setBold(false);
  m_nameCount->setFont(cf);
  m_nameCount->setMinimumWidth(QFontMetrics(cf).horizontalAdvance(QStringLiteral("20/20")) + 4);
  m_nameCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // textChanged also fires on setText, so the counter follows programmatic changes; textEdited
  // fires only for typing, so the limit note appears only when the user fills the field.
  connect(m_name, &QLineEdit::textChanged, this, &PlayerDialog::showNameRoom);
  connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.size() >= m_name->maxLength()) showNameLimit();
  });
  grid->addWidget(m_nameLabel, 0, 0);
  grid->addWidget(m_name, 0, 1);
  grid->addWidget(m_nameCount, 0, 2);
  grid->addWidget(m_passwordLabel, 1, 0);
  grid->addWidget(m_password, 1, 1, Qt::AlignLeft);
  grid->addWidget(m_repeatLabel, 2, 0);
  grid->addWidget(m_repeat, 2, 1, Qt::AlignLeft);
  outer->addLayout(grid);

  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("message"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setMinimumHeight(24);
  QFont mf = f;
  mf.setPixelSize(15);
  m_message->setFont(mf);
  m_message->setStyleSheet(QStringLiteral("color: %1").arg(dark ? QStringLiteral("#FFFF00") : QStringLiteral("#CC0000")));
  outer->addWidget(m_message);

  // Empty until setNetworkFields adds the network fields here.
  m_extra = new QVBoxLayout;
  outer->addLayout(m_extra);

  auto* buttons = new QHBoxLayout;
  m_ok = MakeButton(QString(), DialogButtonLook(dark, 32), this);
  m_cancel = MakeButton(QString(), DialogButtonLook(dark, 32), this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_cancel->setObjectName(QStringLiteral("cancel"));
  for (QAbstractButton* b : {m_ok, m_cancel}) {
    b->setFixedWidth(130);
    b->setCursor(Cursors::get(CursorKind::Hand));
  }
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addSpacing(16);
  buttons->addWidget(m_cancel);
  buttons->addStretch();
  outer->addSpacing(4);
  outer->addLayout(buttons);
  // Enter triggers Ok, which goes through tryAccept rather than straight to accept().
  setDefaultButton(m_ok);
  connect(m_ok, &QAbstractButton::clicked, this, &PlayerDialog::tryAccept);
  connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  setMinimumWidth(470);
  retranslate();
}

void PlayerDialog::retranslate() {
  setHeader(words::Text(words::ClubWelcome));
  m_nameLabel->setText(words::Text(words::ClubEnterName));
  m_passwordLabel->setText(words::Text(words::ClubPassword));
  m_repeatLabel->setText(words::Text(words::ClubPasswordAgain));
  m_ok->setText(words::Text(words::ButtonOk));
  m_cancel->setText(words::Text(words::ClubCancel));
}

void PlayerDialog::showNameRoom() {
  const int limit = m_name->maxLength();
  const int used = int(m_name->text().size());
  m_nameCount->setText(QStringLiteral("%1/%2").arg(used).arg(limit));
  const QColor full = dark() ? QColor(0xFF, 0xFF, 0x00) : QColor(0xCC, 0x00, 0x00);
  m_nameCount->setStyleSheet(QStringLiteral("color: %1").arg((used >= limit ? full : textColour()).name()));
  // The counter is hidden while the name cannot be edited, as for a club member.
  m_nameCount->setVisible(m_name->isEnabled());
}

void PlayerDialog::showNameLimit() {
  m_message->setText(words::Text(words::NameLimitNote).arg(m_name->maxLength()));
}

void PlayerDialog::openForMember(int index, const std::string& memberLine) {
  m_index = index;
  m_memberLine = memberLine;
  retranslate();
  // The member's name is the first 20 bytes of the line, converted from Windows-1251.
  m_name->setText(QString::fromStdString(game::FromCp1251(memberLine.substr(0, kNameLength))));
  // Disabling the name before showNameRoom() hides the counter; only new players type a repeat
  // password.
  m_name->setEnabled(false);
  m_nameLabel->setEnabled(false);
  showNameRoom();
  m_repeat->setEnabled(false);
  m_repeatLabel->setEnabled(false);
  m_password->clear();
  m_repeat->clear();
  m_message->clear();
  setWindowModality(Qt::WindowModal);
  // open() returns at once; focus is set after the window is shown.
  open();
  m_password->setFocus();
}

void PlayerDialog::openForNewPlayer(const QString& name) {
  // 6 marks a new player; check() branches on it.
  m_index = 6;
  m_memberLine.clear();
  retranslate();
  const QString wanted = name.trimmed();
  // Cut to the current limit, 20 or 9 in a network game: a 25-character name keeps 20 and the note
  // below is shown.
  m_name->setText(wanted.left(m_name->maxLength()));
  for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_nameLabel, m_repeat, m_repeatLabel}) w->setEnabled(true);
  m_password->clear();
  m_repeat->clear();
  m_message->clear();
  showNameRoom();
  // A name that came in longer than the club keeps is never cut silently.
  if (wanted.size() > m_name->maxLength()) showNameLimit();
  setWindowModality(Qt::WindowModal);
  open();
  m_name->setFocus();
  m_name->selectAll();
}

void PlayerDialog::setNetworkFields(DuoFields* fields) {
  m_duo = fields;
  // Re-applying the current mode sets visibility and the name limit for the new fields; an earlier
  // setNetworkGame(true) without fields left m_network false, so it stays off here.
  m_extra->addWidget(fields);
  connect(fields, &DuoFields::edited, m_message, &QLabel::clear);
  setNetworkGame(m_network);
}

void PlayerDialog::setNetworkGame(bool on) {
  // The network mode needs fields, so it stays off while m_duo is null.
  m_network = on && m_duo;
  if (m_duo) m_duo->setVisible(m_network);
  // A network game's name is at most nine characters.
  m_name->setMaxLength(m_network ? 9 : kNameLength);
  showNameRoom();
  // Showing or hiding the network section changes the needed height.
  adjustSize();
}

int PlayerDialog::check(PlayerChoice& choice, QLineEdit** focus) const {
  // The name is checked before choice is reset, so on this failure choice is untouched.
  const QString name = m_name->text().trimmed();
  if (name.isEmpty()) {
    *focus = m_name;
    return words::ClubIncorrectName;
  }
  // The password is padded with blanks to 5 bytes before it is encoded or compared.
  const std::string typed = Padded(Bytes(m_password->text()), kPasswordLength);
  choice = PlayerChoice{};
  choice.memberIndex = m_index;
  // A new player's two password fields must match exactly before anything is encoded.
  if (m_index == 6) {
    if (m_password->text() != m_repeat->text()) {
      *focus = m_password;
      return words::ClubPasswordsDiffer;
    }
    choice.nameField = Padded(Bytes(name), kNameLength);
    choice.name = name;
    choice.encodedPassword = records::EncodePassword(typed);
    return -1;
  }
  // A member line that cannot be parsed and a wrong password both report an incorrect password.
  const auto member = records::ParseMemberLine(m_memberLine);
  if (!member || !records::PasswordMatches(m_memberLine, typed)) {
    *focus = m_password;
    return words::ClubIncorrectPassword;
  }
  choice.memberLine = m_memberLine;
  choice.nameField = member->nameField;
  choice.name = QString::fromStdString(member->name).trimmed();
  choice.encodedPassword = records::EncodePassword(typed);
  choice.matches = member->matches;
  choice.generalScore = member->generalScore;
  choice.rating = member->rating;
  return -1;
}

void PlayerDialog::tryAccept() {
  PlayerChoice choice;
  QLineEdit* focus = nullptr;
  const int message = check(choice, &focus);
  // A non-negative result is a word-table row; -1 means the fields passed.
  if (message >= 0) {
    m_message->setText(words::Text(message));
    if (focus) {
      focus->setFocus();
      focus->selectAll();
    }
    return;
  }
  // The network fields are checked only after the name and password passed.
  if (m_network) {
    const QString wrong = m_duo->check();
    if (!wrong.isEmpty()) {
      m_message->setText(wrong);
      return;
    }
  }
  m_message->clear();
  // The dialog is accepted before chosen is emitted, so receivers see it already closed.
  accept();
  emit chosen(choice);
}

}  // namespace presentation
