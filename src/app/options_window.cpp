/*
 * Builds and runs the Options dialog. The constructor builds nine tab pages, and each build*
 * function creates its controls and connects them so that a user change writes one setting through
 * SettingsStore. refresh loads every control from m_values with m_updating set, so those
 * programmatic changes are ignored by the handlers. Each updater saves and restores m_updating so
 * they can nest. retranslate sets all texts and runs again on languageChanged. A few handlers read
 * m_values back after a write and refill their list when the store kept a different value. The
 * last shown tab is kept in g_lastTab for the next window.
 */
#include "app/options_window.h"

#include "app/settings_store.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "presentation/aux_design.h"
#include "presentation/drawing.h"
#include "presentation/layout.h"
#include "presentation/packs/attention_box.h"
#include "presentation/packs/pack_download_ui.h"
#include "presentation/packs/pack_names.h"
#include "records/gif_recorder.h"
#include "words/word_table.h"

namespace app {

namespace {

// Shared by every OptionsWindow in the process: written on tab change and in done(), read by the
// constructor and lastTab().
int g_lastTab = 0;

// The pack that holds the second designs of the menu, the table and the dark
// auxiliary windows.
const QString GraphicsPack = QStringLiteral("ZelCGraph1.dll");

// Splits r into equal bands using integer edges (size·i/n), so the bands cover r exactly. A width
// of 10 in three parts gives edges 0, 3, 6 and 10, so the last band is 4 wide.
void stripes(QPainter& p, const QRect& r, std::initializer_list<QColor> colours, bool vertical) {
  const int n = static_cast<int>(colours.size());
  int i = 0;
  for (const QColor& c : colours) {
    QRect part = vertical ? QRect(r.left() + r.width() * i / n, r.top(), r.width() * (i + 1) / n - r.width() * i / n,
                                  r.height())
                          : QRect(r.left(), r.top() + r.height() * i / n, r.width(),
                                  r.height() * (i + 1) / n - r.height() * i / n);
    p.fillRect(part, c);
    ++i;
  }
}


}  // namespace

// A white pixmap with a simple flag for the language and a grey frame. An unknown language gets
// just the white field and the frame.
QPixmap LanguageFlag(int language, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect r = pm.rect();
  const double w = r.width(), h = r.height();
  switch (language) {
    case words::English: {  // the union flag, simplified
      p.fillRect(r, QColor(0x01, 0x21, 0x69));
      // Paint order gives the layering: wide white diagonals, thinner red ones on top, then the
      // white upright cross and the red cross over it.
      p.setPen(QPen(Qt::white, h * 0.28));
      p.drawLine(QPointF(0, 0), QPointF(w, h));
      p.drawLine(QPointF(w, 0), QPointF(0, h));
      p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), h * 0.1));
      p.drawLine(QPointF(0, 0), QPointF(w, h));
      p.drawLine(QPointF(w, 0), QPointF(0, h));
      p.setPen(Qt::NoPen);
      p.fillRect(QRectF(w * 0.4, 0, w * 0.2, h), Qt::white);
      p.fillRect(QRectF(0, h * 0.33, w, h * 0.34), Qt::white);
      p.fillRect(QRectF(w * 0.44, 0, w * 0.12, h), QColor(0xC8, 0x10, 0x2E));
      p.fillRect(QRectF(0, h * 0.4, w, h * 0.2), QColor(0xC8, 0x10, 0x2E));
      break;
    }
    case words::Russian:
      stripes(p, r, {Qt::white, QColor(0x00, 0x39, 0xA6), QColor(0xD5, 0x2B, 0x1E)}, false);
      break;
    case words::German:
      stripes(p, r, {Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}, false);
      break;
    case words::French:
      stripes(p, r, {QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xED, 0x29, 0x39)}, true);
      break;
    case words::Spanish:
      p.fillRect(r, QColor(0xAA, 0x15, 0x1B));
      p.fillRect(QRectF(0, h * 0.25, w, h * 0.5), QColor(0xF1, 0xBF, 0x00));
      break;
    case words::Chinese: {
      p.fillRect(r, QColor(0xEE, 0x1C, 0x25));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xFF, 0xFF, 0x00));
      p.drawPolygon(presentation::StarPolygon(QPointF(w * 0.17, h * 0.27), h * 0.16, 0.4));
      const QPointF small[] = {{w * 0.33, h * 0.1}, {w * 0.4, h * 0.2}, {w * 0.4, h * 0.35}, {w * 0.33, h * 0.45}};
      for (const QPointF& c : small) p.drawPolygon(presentation::StarPolygon(c, h * 0.055, 0.4));
      break;
    }
    case words::Italian:
      stripes(p, r, {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xCE, 0x2B, 0x37)}, true);
      break;
    case words::Czech: {
      stripes(p, r, {Qt::white, QColor(0xD7, 0x14, 0x1A)}, false);
      QPolygonF wedge;
      wedge << QPointF(0, 0) << QPointF(w * 0.5, h / 2) << QPointF(0, h);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x11, 0x45, 0x7E));
      p.drawPolygon(wedge);
      break;
    }
    case words::Japanese:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xBC, 0x00, 0x2D));
      p.drawEllipse(QPointF(w / 2, h / 2), h * 0.3, h * 0.3);
      break;
    case words::Korean: {
      p.setPen(Qt::NoPen);
      const QRectF circle(w / 2 - h * 0.25, h * 0.25, h * 0.5, h * 0.5);
      p.setBrush(QColor(0xCD, 0x2E, 0x3A));
      // Qt pie angles are in sixteenths of a degree: the upper half is red and the lower half
      // blue.
      p.drawPie(circle, 0, 180 * 16);
      p.setBrush(QColor(0x00, 0x47, 0xA0));
      p.drawPie(circle, 180 * 16, 180 * 16);
      p.setPen(QPen(Qt::black, std::max(1.0, h * 0.05)));
      for (double x : {w * 0.15, w * 0.85})
        for (double dy : {-0.08, 0.0, 0.08}) {
          // Three short bars on each side, centred at 30% of the height on the left and 70% on the
          // right.
          const double y = (x < w / 2 ? h * 0.3 : h * 0.7) + dy * h;
          p.drawLine(QPointF(x - w * 0.06, y), QPointF(x + w * 0.06, y));
        }
      break;
    }
    default:
      break;
  }
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
  p.setBrush(Qt::NoBrush);
  // Shrunk by one pixel so the 1 px frame lies fully inside the pixmap.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  return pm;
}

QString LanguageName(int language) {
  static const char* const names[words::kLanguageCount] = {
      "English", "Русский", "Deutsche", "Français", "Español", "中文", "Italiano", "Čeština", "日本", "한국인"};
  // The array is indexed by language number; any index out of range gives an empty string.
  return language >= 0 && language < words::kLanguageCount ? QString::fromUtf8(names[language]) : QString();
}

QString FaceDesignName(int design) {
  // The name comes from the word table row offset by the design number; an empty text falls back
  // to the design's built-in caption.
  const QString text = words::Text(words::kFaceDesignNameRow + design);
  return text.isEmpty() ? QString::fromUtf8(presentation::FaceDesign(design).caption) : text;
}

QString BackFamilyName(int family) {
  // Same lookup as FaceDesignName, with the family table and its built-in caption as fallback.
  const QString text = words::Text(words::kBackFamilyNameRow + family);
  return text.isEmpty() ? QString::fromUtf8(presentation::BackFamily(family).caption) : text;
}

int OptionsWindow::lastTab() { return g_lastTab; }

OptionsWindow::OptionsWindow(SettingsStore& settings, presentation::CardImageStore& store,
                             presentation::SoundCues* cues, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_values(settings.values()), m_store(store) {
  setObjectName(QStringLiteral("OptionsWindow"));
  setWindowModality(Qt::WindowModal);
  m_download = new presentation::PackDownloadUi(this, cues, nullptr, this);
  // The pack buttons follow the download state on any outcome. Only a successful download refills
  // the design lists, since a new pack may offer more designs.
  connect(m_download, &presentation::PackDownloadUi::finished, this, [this](const QString&, bool ok) {
    updatePackButtons();
    if (!ok) return;
    fillFaceDesigns();
    fillBackFamilies();
  });

  m_tabs = new QTabWidget(this);
  m_tabs->addTab(buildGeneral(), QString());
  m_tabs->addTab(buildCards(), QString());
  m_tabs->addTab(buildDecks(), QString());
  m_tabs->addTab(buildGame(), QString());
  m_tabs->addTab(buildFonts(), QString());
  m_tabs->addTab(buildBackground(), QString());
  m_tabs->addTab(buildSaveGames(), QString());
  m_tabs->addTab(buildDll(), QString());
  m_tabs->addTab(buildDesign(), QString());
  // Every tab switch is remembered at once, so a later window opens on the same page.
  connect(m_tabs, &QTabWidget::currentChanged, this, [](int index) { g_lastTab = index; });

  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  m_ok = ok;
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  m_header = new QLabel(this);
  m_header->setObjectName(QStringLiteral("header"));
  m_header->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_header);
  layout->addWidget(m_tabs);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addStretch();
  layout->addLayout(bottom);

  // A default screen size is used until the caller passes the real one; it decides which window
  // sizes are offered.
  setAvailableScreen(QSize(1920, 1080));
  // refresh fills the controls from m_values while the handlers are muted.
  refresh();
  retranslate();
  // This restores the last page; the change signal connected above stores the same index back.
  m_tabs->setCurrentIndex(g_lastTab);
  setMinimumWidth(760);
  connect(&m_settings, &SettingsStore::languageChanged, this, &OptionsWindow::retranslate);
  connect(&m_settings, &SettingsStore::flightsChanged, this, &OptionsWindow::updateSpeedText);
  // A larger window turns the recording off behind the box's back.
  connect(&m_settings, &SettingsStore::recordingChanged, this, [this] {
    // The previous guard value is restored rather than cleared, because this signal may arrive
    // while another update is running. Without the guard the toggled handler would write SaveGif
    // back.
    const bool was = m_updating;
    m_updating = true;
    m_saveGif->setChecked(m_values.SaveGif);
    m_updating = was;
    updateEnabled();
  });
}

void OptionsWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes like "Ok": every change is already in force.
  if (event->key() == Qt::Key_Escape) {
    // Esc accepts instead of rejecting, since every control has already written its setting.
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void OptionsWindow::done(int result) {
  // done covers accept, reject and close alike, so the current page is remembered on every way
  // out.
  g_lastTab = m_tabs->currentIndex();
  QDialog::done(result);
}

QPushButton* OptionsWindow::packButton(int index) const {
  // Returns nullptr for any index outside the buttons made by buildDll.
  return index >= 0 && index < m_packButtons.size() ? m_packButtons[index] : nullptr;
}

QWidget* OptionsWindow::buildGeneral() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  m_languageLabel = new QLabel;
  m_language = new QComboBox;
  m_language->setObjectName(QStringLiteral("language"));
  m_language->setIconSize(QSize(24, 16));
  // Item i is language i, with its flag as icon and its native name as text.
  for (int i = 0; i < words::kLanguageCount; ++i)
    m_language->addItem(QIcon(LanguageFlag(i, QSize(24, 16))), LanguageName(i));
  connect(m_language, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 occurs while the list is being cleared.
    if (m_updating || index < 0) return;
    m_settings.set(&records::ProgramSettings::Language, index);
  });
  m_windowSize = new QComboBox;
  m_windowSize->setObjectName(QStringLiteral("windowSize"));
  connect(m_windowSize, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_updating || index < 0) return;
    // The item data holds the size number 1..5, not the item index, because fillWindowSizes leaves
    // out sizes that do not fit the screen.
    const int size = m_windowSize->itemData(index).toInt();
    if (size == m_values.WindowSize) return;
    m_settings.setWindowSize(size);
    // Changing the size changes whether SaveGif can be edited.
    updateEnabled();
  });
  grid->addWidget(m_languageLabel, 0, 0);
  grid->addWidget(m_language, 0, 1);
  grid->addWidget(m_windowSize, 1, 0, 1, 2);

  m_multimedia = new QGroupBox;
  auto* mm = new QVBoxLayout(m_multimedia);
  m_sound = new QCheckBox;
  m_music = new QCheckBox;
  mm->addWidget(m_sound);
  mm->addWidget(m_music);
  grid->addWidget(m_multimedia, 2, 0, 1, 2);

  m_gif = new QCheckBox;
  m_fly = new QCheckBox;
  m_cursor = new QCheckBox;
  m_newButtons = new QCheckBox;
  m_network = new QCheckBox;
  int row = 3;
  // These checkboxes take rows 3 to 7; the speed button goes in the next row and the stretch below
  // it.
  for (QCheckBox* box : {m_gif, m_fly, m_cursor, m_newButtons, m_network}) grid->addWidget(box, row++, 0, 1, 2);
  m_speed = new QPushButton;
  m_speed->setObjectName(QStringLiteral("speed"));
  grid->addWidget(m_speed, row, 0);
  connect(m_speed, &QPushButton::clicked, this, &OptionsWindow::speedRequested);

  // Connects a checkbox to one bool field of the settings, written only when the change came from
  // the user.
  auto bind = [this](QCheckBox* box, bool records::ProgramSettings::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      if (!m_updating) m_settings.set(field, on);
    });
  };
  bind(m_sound, &records::ProgramSettings::SoundOn);
  bind(m_music, &records::ProgramSettings::MusicOn);
  bind(m_gif, &records::ProgramSettings::GifAnimationOn);
  bind(m_fly, &records::ProgramSettings::FlyCardsOn);
  bind(m_cursor, &records::ProgramSettings::OwnCursor);
  bind(m_newButtons, &records::ProgramSettings::NewButtons);
  bind(m_network, &records::ProgramSettings::NetworkClub);
  grid->setRowStretch(row + 1, 1);
  return page;
}

QWidget* OptionsWindow::buildCards() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  m_faceLabel = new QLabel;
  m_faceDesign = new QComboBox;
  m_faceDesign->setObjectName(QStringLiteral("faceDesign"));
  m_sample = new QLabel;
  m_sample->setMinimumSize(260, 96);
  m_sample->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_faceLabel);
  layout->addWidget(m_faceDesign);
  layout->addWidget(m_sample);
  layout->addStretch();
  connect(m_faceDesign, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_updating || index < 0) return;
    presentation::PackLoadResult loaded;
    m_settings.update([&](records::ProgramSettings& s) {
      // The design is set and its pack loaded inside one update, so `loaded` holds the load result
      // for report().
      s.FaceDesign = m_faceDesign->itemData(index).toInt();
      loaded = m_store.loadFaceDesign(s);
    });
    report(loaded);
    // If the store kept another design (for example after a failed load), the list is refilled to
    // show the design actually in force.
    if (m_values.FaceDesign != m_faceDesign->itemData(index).toInt()) fillFaceDesigns();
    updateSample();
  });
  return page;
}

QWidget* OptionsWindow::buildDecks() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  m_backLabel = new QLabel;
  m_backFamily = new QComboBox;
  m_backFamily->setObjectName(QStringLiteral("backFamily"));
  m_backChange = new QGroupBox;
  m_backChange->setObjectName(QStringLiteral("backChange"));
  m_backChangeGroup = new QButtonGroup(this);
  auto* radios = new QVBoxLayout(m_backChange);
  for (int i = 0; i < 3; ++i) {
    m_backRadios[i] = new QRadioButton;
    // Button ids 0..2 are the radio positions; updateBackChange checks them by the same index.
    m_backChangeGroup->addButton(m_backRadios[i], i);
    radios->addWidget(m_backRadios[i]);
  }
  layout->addWidget(m_backLabel);
  layout->addWidget(m_backFamily);
  layout->addWidget(m_backChange);
  layout->addStretch();
  connect(m_backFamily, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_updating || index < 0) return;
    presentation::PackLoadResult loaded;
    m_settings.update([&](records::ProgramSettings& s) {
      s.BackFamily = m_backFamily->itemData(index).toInt();
      loaded = m_store.loadBackFamily(s);
    });
    report(loaded);
    if (m_values.BackFamily != m_backFamily->itemData(index).toInt()) fillBackFamilies();
    updateBackChange();
  });
  connect(m_backChangeGroup, &QButtonGroup::idClicked, this, [this](int id) {
    // The third radio writes nothing; the first writes BackFixed false and the second true.
    if (m_updating || id == 2) return;
    m_settings.set(&records::ProgramSettings::BackFixed, id == 1);
  });
  return page;
}

QWidget* OptionsWindow::buildGame() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  m_minor = new QGroupBox;
  auto* inner = new QVBoxLayout(m_minor);
  m_doubleInDark = new QCheckBox;
  m_doubleInDark->setObjectName(QStringLiteral("doubleInDark"));
  m_showCards = new QCheckBox;
  m_showCards->setObjectName(QStringLiteral("showCardsAtEnd"));
  inner->addWidget(m_doubleInDark);
  inner->addWidget(m_showCards);
  m_autoCollect = new QCheckBox;
  m_autoCollect->setObjectName(QStringLiteral("autoCollect"));
  inner->addWidget(m_autoCollect);
  // The computer's level: item 0 Classic, item 1 Strong.
  m_computerLevelLabel = new QLabel;
  m_computerLevel = new QComboBox;
  m_computerLevel->setObjectName(QStringLiteral("computerLevel"));
  m_computerLevel->addItems({QString(), QString()});
  m_computerLevel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_computerLevelLabel->setBuddy(m_computerLevel);
  auto* level = new QHBoxLayout;
  level->addWidget(m_computerLevelLabel);
  level->addWidget(m_computerLevel);
  level->addStretch();
  inner->addLayout(level);
  layout->addWidget(m_minor);
  layout->addStretch();
  connect(m_doubleInDark, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_updating) m_settings.set(&records::ProgramSettings::DoubleInDark, on);
  });
  connect(m_showCards, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_updating) m_settings.set(&records::ProgramSettings::ShowCardsAtEnd, on);
  });
  connect(m_autoCollect, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_updating) m_settings.set(&records::ProgramSettings::AutoCollect, on);
  });
  connect(m_computerLevel, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_updating || index < 0) return;
    // Item 1 looks up the "strong" level and any other item "classic"; the level is taken by
    // dereferencing the lookup.
    m_settings.setComputerLevel(*computer::FindLevel(index == 1 ? "strong" : "classic"));
  });
  return page;
}

QWidget* OptionsWindow::buildFonts() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  m_fontRole = new QComboBox;
  m_fontRole->setObjectName(QStringLiteral("fontRole"));
  m_fontFace = new QFontComboBox;
  m_fontSizeLabel = new QLabel;
  m_fontScale = new QSpinBox;
  m_fontScale->setRange(50, 150);
  m_fontDefault = new QPushButton;
  m_fontDefault->setObjectName(QStringLiteral("fontDefault"));
  grid->addWidget(m_fontRole, 0, 0, 1, 2);
  grid->addWidget(m_fontFace, 1, 0, 1, 2);
  grid->addWidget(m_fontSizeLabel, 2, 0);
  grid->addWidget(m_fontScale, 2, 1);
  grid->addWidget(m_fontDefault, 3, 0);
  grid->setRowStretch(4, 1);
  connect(m_fontRole, &QComboBox::currentIndexChanged, this, [this] { updateFontControls(); });
  connect(m_fontFace, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
    if (m_updating) return;
    std::string records::ProgramSettings::*names[] = {
        &records::ProgramSettings::FontLarge, &records::ProgramSettings::FontSmall,
        &records::ProgramSettings::FontSpecial1, &records::ProgramSettings::FontSpecial2};
    // The role list's index picks the font field; it is clamped because currentIndex is -1 while
    // the list is empty.
    m_settings.set(names[std::clamp(m_fontRole->currentIndex(), 0, 3)], font.family().toStdString());
  });
  connect(m_fontScale, &QSpinBox::valueChanged, this, [this](int value) {
    if (m_updating) return;
    int records::ProgramSettings::*scales[] = {
        &records::ProgramSettings::ScaleLarge, &records::ProgramSettings::ScaleSmall,
        &records::ProgramSettings::ScaleSpecial1, &records::ProgramSettings::ScaleSpecial2};
    m_settings.set(scales[std::clamp(m_fontRole->currentIndex(), 0, 3)], value);
  });
  connect(m_fontDefault, &QPushButton::clicked, this, [this] {
    // The families are copied from a default-constructed settings record, and every scale goes
    // back to 100.
    m_settings.update([](records::ProgramSettings& s) {
      const records::ProgramSettings defaults;
      s.FontLarge = defaults.FontLarge;
      s.FontSmall = defaults.FontSmall;
      s.FontSpecial1 = defaults.FontSpecial1;
      s.FontSpecial2 = defaults.FontSpecial2;
      s.ScaleLarge = s.ScaleSmall = s.ScaleSpecial1 = s.ScaleSpecial2 = 100;
    });
    // The controls are reloaded so they show the defaults just written.
    updateFontControls();
  });
  return page;
}

QWidget* OptionsWindow::buildBackground() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  m_patternLabel = new QLabel;
  m_pattern = new QComboBox;
  m_pattern->setObjectName(QStringLiteral("backgroundPattern"));
  m_colourLabel = new QLabel;
  m_colour = new QComboBox;
  m_colour->setObjectName(QStringLiteral("backgroundColour"));
  grid->addWidget(m_patternLabel, 0, 0);
  grid->addWidget(m_pattern, 0, 1);
  grid->addWidget(m_colourLabel, 1, 0);
  grid->addWidget(m_colour, 1, 1);
  grid->setRowStretch(2, 1);
  auto changed = [this] {
    if (m_updating) return;
    // The background is loaded at the window's size by whoever follows the
    // pictures; a missing pack is reported there (and may reset the choice).
    m_settings.update([this](records::ProgramSettings& s) {
      // The pattern is stored 1-based (item 0 is pattern 1); the colour is stored as the item
      // index.
      s.BackgroundPattern = m_pattern->currentIndex() + 1;
      s.BackgroundColour = m_colour->currentIndex();
    });
    // Both lists are set back from m_values, which may differ from the choice, with the guard on
    // so this does not recurse.
    m_updating = true;
    // A stored pattern of 0 or less shows the first item.
    m_pattern->setCurrentIndex(std::max(0, m_values.BackgroundPattern - 1));
    m_colour->setCurrentIndex(m_values.BackgroundColour);
    m_updating = false;
  };
  connect(m_pattern, &QComboBox::currentIndexChanged, this, changed);
  connect(m_colour, &QComboBox::currentIndexChanged, this, changed);
  return page;
}

QWidget* OptionsWindow::buildSaveGames() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  m_saveGif = new QCheckBox;
  m_saveGif->setObjectName(QStringLiteral("saveGif"));
  m_gifSource = new QComboBox;
  m_gifSource->setObjectName(QStringLiteral("gifSource"));
  m_gifSource->addItems({QString(), QString()});
  m_gifDelayLabel = new QLabel;
  m_gifDelay = new QSpinBox;
  m_gifDelay->setObjectName(QStringLiteral("gifDelay"));
  m_gifDelay->setRange(10, 5000);
  grid->addWidget(m_saveGif, 0, 0, 1, 2);
  grid->addWidget(m_gifSource, 1, 0, 1, 2);
  grid->addWidget(m_gifDelayLabel, 2, 0);
  grid->addWidget(m_gifDelay, 2, 1);
  m_gifUsage = new QLabel;
  m_gifUsage->setObjectName(QStringLiteral("gifUsage"));
  m_gifUsage->setWordWrap(true);
  m_deleteGifs = new QPushButton;
  m_deleteGifs->setObjectName(QStringLiteral("deleteGifs"));
  grid->addWidget(m_gifUsage, 3, 0);
  grid->addWidget(m_deleteGifs, 3, 1);
  grid->setRowStretch(4, 1);
  connect(m_deleteGifs, &QPushButton::clicked, this, &OptionsWindow::askToDeleteGifs);
  connect(m_saveGif, &QCheckBox::toggled, this, [this](bool on) {
    if (m_updating) return;
    m_settings.set(&records::ProgramSettings::SaveGif, on);
  });
  connect(m_gifSource, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_updating || index < 0) return;
    // The source is stored as 1 or 2; refresh maps 2 back to item 1 and any other value to item 0.
    m_settings.set(&records::ProgramSettings::GifSource, index + 1);
  });
  connect(m_gifDelay, &QSpinBox::valueChanged, this, [this](int value) {
    if (m_updating) return;
    m_settings.set(&records::ProgramSettings::GifDelay, value);
  });
  return page;
}

QWidget* OptionsWindow::buildDll() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  m_packsLabel = new QLabel;
  m_packsLabel->setWordWrap(true);
  layout->addWidget(m_packsLabel);
  auto* grid = new QGridLayout;
  const QStringList& files = presentation::DownloadableFiles();
  for (int i = 0; i < files.size(); ++i) {
    auto* button = new QPushButton(files[i]);
    button->setObjectName(QStringLiteral("pack") + QString::number(i));
    m_packButtons.push_back(button);
    // The buttons are laid out three per row, in the order of DownloadableFiles, which
    // updatePackButtons relies on.
    grid->addWidget(button, i / 3, i % 3);
    connect(button, &QPushButton::clicked, this, [this, file = files[i]] {
      m_download->setFailureText(words::Text(words::CantDownloadFile));
      // When a download starts, every pack button is disabled until the finished signal runs
      // updatePackButtons.
      if (m_download->downloadPack(file, m_store.locator().downloadFolder()))
        for (QPushButton* b : m_packButtons) b->setEnabled(false);
    });
  }
  layout->addLayout(grid);
  m_radioList = new QGroupBox;
  m_radioList->setObjectName(QStringLiteral("radioList"));
  auto* radios = new QVBoxLayout(m_radioList);
  m_radioServer = new QRadioButton;
  m_radioDisk = new QRadioButton;
  radios->addWidget(m_radioServer);
  radios->addWidget(m_radioDisk);
  layout->addWidget(m_radioList);
  layout->addStretch();
  // Only the server radio is connected: toggled also fires when it is switched off, so picking the
  // disk radio writes false.
  connect(m_radioServer, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_updating) m_settings.set(&records::ProgramSettings::RadioListFromServer, on);
  });
  return page;
}

QWidget* OptionsWindow::buildDesign() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  m_menuDesignLabel = new QLabel;
  m_menuDesign = new QComboBox;
  m_menuDesign->setObjectName(QStringLiteral("menuDesign"));
  m_menuDesign->addItems({QStringLiteral("1"), QStringLiteral("2")});
  m_tableDesignLabel = new QLabel;
  m_tableDesign = new QComboBox;
  m_tableDesign->setObjectName(QStringLiteral("tableDesign"));
  m_tableDesign->addItems({QStringLiteral("1"), QStringLiteral("2")});
  m_auxDesignLabel = new QLabel;
  m_auxDesign = new QComboBox;
  m_auxDesign->setObjectName(QStringLiteral("auxDesign"));
  m_auxDesign->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  m_salute = new QGroupBox;
  auto* salute = new QHBoxLayout(m_salute);
  m_saluteButtons = new QCheckBox;
  m_saluteButtons->setObjectName(QStringLiteral("saluteButtons"));
  m_saluteCards = new QCheckBox;
  m_saluteCards->setObjectName(QStringLiteral("saluteCards"));
  salute->addWidget(m_saluteButtons);
  salute->addWidget(m_saluteCards);
  grid->addWidget(m_menuDesignLabel, 0, 0);
  grid->addWidget(m_menuDesign, 0, 1);
  grid->addWidget(m_tableDesignLabel, 1, 0);
  grid->addWidget(m_tableDesign, 1, 1);
  grid->addWidget(m_auxDesignLabel, 2, 0);
  grid->addWidget(m_auxDesign, 2, 1);
  grid->addWidget(m_salute, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);

  // The second designs need the graphics pack; without it the list goes back
  // to its first item and the missing file is reported.
  auto needsPack = [this](QComboBox* box) {
    // With the graphics pack present the choice stands. Otherwise the missing file is shown and
    // the list is put back on item 0 without triggering its own handler.
    if (m_store.locator().exists(GraphicsPack)) return true;
    presentation::ShowMissingPack(this, words::Text(words::CantFindFile), GraphicsPack);
    m_updating = true;
    box->setCurrentIndex(0);
    m_updating = false;
    return false;
  };
  connect(m_menuDesign, &QComboBox::currentIndexChanged, this, [this, needsPack](int index) {
    if (m_updating || index < 0) return;
    // The && short-circuits, so item 0 never checks for the pack, and a missing pack stores design
    // 0.
    m_settings.set(&records::ProgramSettings::MenuDesign, index == 1 && needsPack(m_menuDesign) ? 1 : 0);
    updateEnabled();
  });
  connect(m_tableDesign, &QComboBox::currentIndexChanged, this, [this, needsPack](int index) {
    if (m_updating || index < 0) return;
    m_settings.set(&records::ProgramSettings::TableDesign, index == 1 && needsPack(m_tableDesign) ? 1 : 0);
    updateEnabled();
  });
  connect(m_auxDesign, &QComboBox::currentIndexChanged, this, [this, needsPack](int index) {
    if (m_updating || index < 0) return;
    // Item "1" is design 2, "2" design 1, "3" design 3, "4" the dark one.
    if (index >= 2 && !needsPack(m_auxDesign)) index = 0;
    m_settings.update([index](records::ProgramSettings& s) {
      s.AuxDesignDark = index == 3;
      if (index < 3) s.AuxDesign = index == 0 ? 2 : index == 1 ? 1 : 3;
    });
    // The header picture and the dark style sheet depend on these two fields.
    updateHeader();
  });
  connect(m_saluteButtons, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_updating) m_settings.set(&records::ProgramSettings::SaluteButtons, on);
  });
  connect(m_saluteCards, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_updating) m_settings.set(&records::ProgramSettings::SaluteCards, on);
  });
  return page;
}

void OptionsWindow::setAvailableScreen(QSize size) {
  m_screen = size;
  fillWindowSizes();
}

void OptionsWindow::setPackServer(const QString& url) { m_download->setServer(QUrl(url)); }

void OptionsWindow::fillWindowSizes() {
  // The array is indexed by size−1: size 1 small, 2 full screen, 3 and 4 medium, 5 large.
  static const int rows[] = {words::WindowSizeSmall, words::WindowSizeFull, words::WindowSizeMedium1,
                             words::WindowSizeMedium2, words::WindowSizeLarge};
  const bool was = m_updating;
  m_updating = true;
  m_windowSize->clear();
  for (int size = 1; size <= 5; ++size) {
    if (!presentation::WindowSizeFits(size, m_screen)) continue;
    m_windowSize->addItem(words::Text(rows[size - 1]), size);
    // Full screen has no fixed client size, so it gets no size tooltip.
    if (size != presentation::kFullScreenSize) {
      const QSize client = presentation::ClientSizeFor(size);
      m_windowSize->setItemData(m_windowSize->count() - 1,
                                QStringLiteral("%1 x %2").arg(client.width()).arg(client.height()), Qt::ToolTipRole);
    }
  }
  // findData gives -1 when the saved size is not offered; max() then picks the first item.
  m_windowSize->setCurrentIndex(std::max(0, m_windowSize->findData(m_values.WindowSize)));
  m_updating = was;
}

void OptionsWindow::fillFaceDesigns() {
  const bool was = m_updating;
  m_updating = true;
  m_faceDesign->clear();
  // Only the designs the locator can offer are listed, in that order; design 0 always reads as the
  // classic name.
  for (int design : presentation::OfferedFaceDesigns(m_store.locator())) {
    const QString caption = design == 0 ? words::Text(words::DesignClassic) : FaceDesignName(design);
    m_faceDesign->addItem(caption, design);
  }
  m_faceDesign->setCurrentIndex(std::max(0, m_faceDesign->findData(m_values.FaceDesign)));
  m_updating = was;
  // The sample is redrawn after the guard is restored, from the design in m_values.
  updateSample();
}

void OptionsWindow::fillBackFamilies() {
  const bool was = m_updating;
  m_updating = true;
  m_backFamily->clear();
  for (int family : presentation::OfferedBackFamilies(m_store.locator())) {
    const QString caption = family == 0 ? words::Text(words::DesignClassic) : BackFamilyName(family);
    m_backFamily->addItem(caption, family);
  }
  m_backFamily->setCurrentIndex(std::max(0, m_backFamily->findData(m_values.BackFamily)));
  m_updating = was;
  updateBackChange();
}

void OptionsWindow::updateBackChange() {
  // BackChangeChoiceFor decides which of the three radios can be used and which one is checked for
  // this family.
  const presentation::BackChangeChoice choice = presentation::BackChangeChoiceFor(m_values.BackFamily, m_values.BackFixed);
  const bool was = m_updating;
  m_updating = true;
  for (int i = 0; i < 3; ++i) m_backRadios[i]->setEnabled(choice.enabled[i]);
  // This checks radio `selected`, which must be 0..2 to index the array.
  m_backRadios[choice.selected]->setChecked(true);
  m_updating = was;
}

void OptionsWindow::updateSample() {
  m_sample->setPixmap(QPixmap::fromImage(m_store.cardsTabSample(m_values.FaceDesign)));
}

void OptionsWindow::updateFontControls() {
  const int role = std::clamp(m_fontRole->currentIndex(), 0, 3);
  const std::string* names[] = {&m_values.FontLarge, &m_values.FontSmall, &m_values.FontSpecial1, &m_values.FontSpecial2};
  const int scales[] = {m_values.ScaleLarge, m_values.ScaleSmall, m_values.ScaleSpecial1, m_values.ScaleSpecial2};
  const bool was = m_updating;
  m_updating = true;
  m_fontFace->setCurrentFont(QFont(QString::fromStdString(*names[role])));
  // The clamp matches the spin box range, so the box never shows a value other than the one given.
  m_fontScale->setValue(std::clamp(scales[role], 50, 150));
  m_updating = was;
}

void OptionsWindow::updatePackButtons() {
  const QStringList& files = presentation::DownloadableFiles();
  for (int i = 0; i < m_packButtons.size(); ++i)
    m_packButtons[i]->setEnabled(!m_download->busy() && !m_store.locator().exists(files[i]));
}

void OptionsWindow::updateEnabled() {
  // With both second designs in use, the background pattern and colour cannot be changed.
  const bool secondDesigns = m_values.MenuDesign == 1 && m_values.TableDesign == 1;
  m_pattern->setEnabled(!secondDesigns);
  m_colour->setEnabled(!secondDesigns);
  // Recording can be switched only at window size 1.
  m_saveGif->setEnabled(m_values.WindowSize == 1);
}

void OptionsWindow::report(const presentation::PackLoadResult& result) {
  // One message is shown for each missing pack named in the load result.
  for (const QString& name : result.missingPacks)
    presentation::ShowMissingPack(this, words::Text(words::CantFindFile), name);
}

void OptionsWindow::refresh() {
  // The guard is set for the whole load and cleared at the end, not restored, so refresh must not
  // run inside another guarded update.
  m_updating = true;
  m_language->setCurrentIndex(std::clamp(m_values.Language, 0, words::kLanguageCount - 1));
  fillWindowSizes();
  m_sound->setChecked(m_values.SoundOn);
  m_music->setChecked(m_values.MusicOn);
  m_gif->setChecked(m_values.GifAnimationOn);
  m_fly->setChecked(m_values.FlyCardsOn);
  m_cursor->setChecked(m_values.OwnCursor);
  m_newButtons->setChecked(m_values.NewButtons);
  m_network->setChecked(m_values.NetworkClub);
  fillFaceDesigns();
  fillBackFamilies();
  m_doubleInDark->setChecked(m_values.DoubleInDark);
  m_showCards->setChecked(m_values.ShowCardsAtEnd);
  m_autoCollect->setChecked(m_values.AutoCollect);
  m_computerLevel->setCurrentIndex(m_settings.computerLevel().id == "strong" ? 1 : 0);
  updateFontControls();
  // The pattern and colour items are created once, with empty texts; retranslate fills their texts
  // by index. The counts 10 and 7 match its row lists.
  if (m_pattern->count() == 0) {
    for (int i = 0; i < 10; ++i) m_pattern->addItem(QString());
    for (int i = 0; i < 7; ++i) m_colour->addItem(QString());
  }
  // The stored pattern is 1-based; clamping maps it into items 0..9.
  m_pattern->setCurrentIndex(std::clamp(m_values.BackgroundPattern - 1, 0, 9));
  m_colour->setCurrentIndex(std::clamp(m_values.BackgroundColour, 0, 6));
  m_saveGif->setChecked(m_values.SaveGif);
  m_gifSource->setCurrentIndex(m_values.GifSource == 2 ? 1 : 0);
  m_gifDelay->setValue(std::clamp(m_values.GifDelay, 10, 5000));
  measureGifRecordings();
  m_radioServer->setChecked(m_values.RadioListFromServer);
  m_radioDisk->setChecked(!m_values.RadioListFromServer);
  m_menuDesign->setCurrentIndex(m_values.MenuDesign == 1 ? 1 : 0);
  m_tableDesign->setCurrentIndex(m_values.TableDesign == 1 ? 1 : 0);
  // This is the reverse of the aux design handler: dark gives item 3, AuxDesign 1 gives item 1, 3
  // gives item 2, and any other value item 0.
  m_auxDesign->setCurrentIndex(m_values.AuxDesignDark ? 3 : m_values.AuxDesign == 1 ? 1 : m_values.AuxDesign == 3 ? 2 : 0);
  m_saluteButtons->setChecked(m_values.SaluteButtons);
  m_saluteCards->setChecked(m_values.SaluteCards);
  m_updating = false;
  updatePackButtons();
  updateEnabled();
  // m_speed is created by buildGeneral, so this runs once the pages exist.
  if (m_speed) retranslate();
}

void OptionsWindow::fillCombo(QComboBox* box, const QList<int>& rows) {
  const bool was = m_updating;
  m_updating = true;
  // Only as many items as both the list and the rows have are renamed; the stored item data is
  // untouched.
  for (int i = 0; i < rows.size() && i < box->count(); ++i) box->setItemText(i, words::Text(rows[i]));
  m_updating = was;
}

void OptionsWindow::updateHeader() {
  const bool dark = m_values.AuxDesignDark;
  // Design 4 stands for the dark variant in the header logic below.
  const int design = dark ? 4 : m_values.AuxDesign;
  const QString caption = words::Text(words::OptionsButton);
  m_headerFromPack = false;
  QImage band;
  QImage title;
  // Only design 3 and the dark design take pictures from the pack; the dark design draws no band.
  // The pack header is used only if the title picture was found.
  if (design == 3 || dark) {
    presentation::GraphicsPictures pictures(m_store.locator());
    title = pictures.languagePicture(QStringLiteral("GFormOpt"));
    if (!dark) band = pictures.picture(QStringLiteral("GLenta280x090"));
    m_headerFromPack = !title.isNull();
  }
  // The dark design: a black window with gold text.
  setStyleSheet(dark ? QStringLiteral(
                           "QDialog, QWidget { background-color: black; color: #C8AF32; }"
                           "QTabWidget::pane, QGroupBox { border: 1px solid #806C20; }"
                           "QGroupBox { margin-top: 1.2em; padding-top: 0.4em; }"
                           "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"
                           "QTabBar::tab { background: #181818; border: 1px solid #806C20; padding: 4px 8px; }"
                           "QTabBar::tab:selected { background: #403410; }"
                           "QComboBox, QSpinBox, QPushButton, QFontComboBox { background-color: #202020;"
                           " border: 1px solid #C8AF32; padding: 2px 6px; }"
                           "QPushButton:disabled, QCheckBox:disabled, QRadioButton:disabled { color: #605020; }"
                           "QComboBox QAbstractItemView { background-color: #202020; color: #C8AF32; }"
                           "QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px;"
                           " border: 1px solid #C8AF32; background: #202020; }"
                           "QRadioButton::indicator { border-radius: 6px; }"
                           "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: #C8AF32; }"
                           "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #605020; }")
                     : QString());

  // The height is 90 for the pack pictures, 48 for design 1 and 64 for the band designs.
  const int height = m_headerFromPack ? 90 : design == 1 ? 48 : 64;
  // At least 300 wide, the width of the caption band drawn below.
  QPixmap picture(std::max(minimumWidth(), 300), height);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (m_headerFromPack) {
    // The 280×90 pack pictures are centred horizontally; the band goes under the title.
    const QRect place((picture.width() - 280) / 2, 0, 280, 90);
    if (!band.isNull()) p.drawImage(place, band);
    p.drawImage(place, title);
  } else {
    // The name in capitals, yellow with a shadow, over the header band
    // except in the first design.
    QFont f;
    f.setPixelSize(design == 1 ? 28 : 34);
    f.setBold(true);
    const QColor colour = dark ? presentation::DarkGold() : QColor(0xFF, 0xFF, 0x00);
    if (design != 1) {
      // Every design except 1 draws a 300×64 caption band, centred.
      p.drawPixmap((picture.width() - 300) / 2, 0, presentation::CaptionBand(caption, QSize(300, 64), f, colour));
    } else {
      p.setFont(f);
      // Design 1 draws the caption in capitals, centred vertically within the header height.
      presentation::ShadowText(p, caption.toUpper(), 0, picture.width(), presentation::Align::Centre, colour,
                               (height - QFontMetrics(f).height()) / 2);
    }
  }
  p.end();
  m_header->setPixmap(picture);
}

void OptionsWindow::updateSpeedText() {
  // The button shows the label, " = " and the current FlySpeed, and is updated on each
  // flightsChanged.
  m_speed->setText(words::Text(words::MenuSpeed) + QStringLiteral(" = ") + QString::number(m_values.FlySpeed));
}

void OptionsWindow::retranslate() {
  using namespace words;
  setWindowTitle(Text(OptionsButton));
  updateHeader();
  // These rows follow the order in which the constructor added the pages.
  static const int tabRows[TabCount] = {OptTabGeneral, OptTabCards,     OptTabDecks, OptTabGame,  OptTabFonts,
                                        OptTabBG,      OptTabSaveGames, OptTabDll,   OptTabDesign};
  for (int i = 0; i < TabCount; ++i) m_tabs->setTabText(i, Text(tabRows[i]));
  m_ok->setText(Text(ButtonOk));
  m_languageLabel->setText(Text(OptLanguage));
  fillWindowSizes();
  m_multimedia->setTitle(Text(OptMultimedia));
  m_sound->setText(Text(OptSound));
  m_music->setText(Text(OptMusic));
  m_gif->setText(Text(OptGifAnimation));
  m_fly->setText(Text(OptFlyCards));
  m_cursor->setText(Text(OptOwnCursor));
  m_newButtons->setText(Text(OptNewButtons));
  m_network->setText(Text(OptMultiplayer));
  updateSpeedText();
  m_faceLabel->setText(Text(OptCardDesign));
  for (int i = 0; i < m_faceDesign->count(); ++i) {
    const int design = m_faceDesign->itemData(i).toInt();
    m_faceDesign->setItemText(i, design == 0 ? Text(DesignClassic) : FaceDesignName(design));
  }
  m_backLabel->setText(Text(OptBackFamily));
  for (int i = 0; i < m_backFamily->count(); ++i) {
    const int family = m_backFamily->itemData(i).toInt();
    m_backFamily->setItemText(i, family == 0 ? Text(DesignClassic) : BackFamilyName(family));
  }
  m_backChange->setTitle(Text(OptBackChange));
  m_backRadios[0]->setText(Text(OptBackDaily));
  m_backRadios[1]->setText(Text(OptBackFixed));
  m_backRadios[2]->setText(Text(OptBackRandom));
  m_minor->setTitle(Text(OptMinor));
  m_doubleInDark->setText(Text(OptDoubleInDark));
  m_showCards->setText(Text(OptShowCardsAtEnd));
  m_autoCollect->setText(Text(OptAutoCollect));
  m_computerLevelLabel->setText(Text(OptComputer));
  fillCombo(m_computerLevel, {OptComputerClassic, OptComputerStrong});
  {
    // Clearing and refilling the role list would lose the selected role, so it is saved first and
    // set again afterwards.
    const int role = std::max(0, m_fontRole->currentIndex());
    const bool was = m_updating;
    m_updating = true;
    m_fontRole->clear();
    for (int row : {OptFontLarge, OptFontSmall, OptFontSpecial1, OptFontSpecial2}) m_fontRole->addItem(Text(row));
    m_fontRole->setCurrentIndex(role);
    m_updating = was;
  }
  m_fontSizeLabel->setText(Text(OptFontSize));
  m_fontDefault->setText(Text(OptByDefault));
  m_patternLabel->setText(Text(OptPattern));
  m_colourLabel->setText(Text(OptColour));
  fillCombo(m_pattern, {BgSun, BgFelt, BgGradient, BgCloth, BgCarpet, BgTree, BgCasino, BgPattern, BgSilk, BgOrnament});
  fillCombo(m_colour, {ColGreen, ColRed, ColOrange, ColYellow, ColLightBlue, ColDarkBlue, ColViolet});
  m_saveGif->setText(Text(OptSaveGif));
  fillCombo(m_gifSource, {OptGifMainWindow, OptGifScreen});
  m_gifDelayLabel->setText(Text(OptGifDelay));
  m_deleteGifs->setText(Text(OptGifDelete));
  showGifUsage();
  m_packsLabel->setText(Text(OptPacks));
  m_radioList->setTitle(Text(OptRadioList));
  m_radioServer->setText(Text(OptRadioServer));
  m_radioDisk->setText(Text(OptRadioDisk));
  m_menuDesignLabel->setText(Text(OptMenuDesign));
  m_tableDesignLabel->setText(Text(OptTableDesign));
  m_auxDesignLabel->setText(Text(OptAuxDesign));
  // Only item 3 gets a label beyond its digit: "4 (" plus the dark design's name and ")".
  m_auxDesign->setItemText(3, QStringLiteral("4 (") + Text(OptAuxDark) + QLatin1Char(')'));
  m_salute->setTitle(Text(OptSalute));
  m_saluteButtons->setText(Text(OptSaluteButtons));
  m_saluteCards->setText(Text(OptTabCards));
}

void OptionsWindow::measureGifRecordings(bool deleteFirst) {
  // A folder of thousands of recordings takes a while to walk: the walk and
  // the deleting run on the thread pool, the answer comes back here.
  const int count = ++m_gifCount;
  m_gifCounting = true;
  showGifUsage();
  // If the window is destroyed before the worker answers, the QPointer is null and the reply is
  // ignored.
  QPointer<OptionsWindow> self(this);
  const std::filesystem::path folder(m_settings.dataFolder().toStdU16String());
  QThreadPool::globalInstance()->start([self, folder, count, deleteFirst] {
    // When asked, the files are deleted first and the folder is measured afterwards, so the shown
    // size is what remains.
    const int failed = deleteFirst ? records::DeleteGifRecordings(folder) : 0;
    const records::GifFolderUsage usage = records::MeasureGifRecordings(folder);
    // With the application object as context, the reply lambda runs on that object's thread, not
    // on the pool thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [self, count, usage, failed, deleteFirst] {
      if (!self || count != self->m_gifCount) return;
      self->m_gifCounting = false;
      self->m_gifFiles = usage.files;
      self->m_gifBytes = qint64(usage.bytes);
      // The failure count is replaced only by a deletion round; a plain measurement keeps the last
      // one.
      if (deleteFirst) self->m_gifDeleteFailures = failed;
      self->showGifUsage();
    });
  });
}

void OptionsWindow::showGifUsage() {
  using namespace words;
  // The label does not exist until buildSaveGames has run.
  if (!m_gifUsage) return;
  if (m_gifCounting) {
    m_gifUsage->setText(Text(OptGifCounting));
    // Deleting is not offered while a count is in progress.
    m_deleteGifs->setEnabled(false);
    return;
  }
  // The size is shown with one decimal in 1024-based units, e.g. 1536 bytes reads as 1.5 KB.
  QString text = Text(OptGifUsage).arg(QLocale().formattedDataSize(m_gifBytes, 1, QLocale::DataSizeTraditionalFormat));
  if (m_gifDeleteFailures > 0) text += QLatin1Char('\n') + Text(OptGifNotDeleted);
  m_gifUsage->setText(text);
  m_deleteGifs->setEnabled(m_gifFiles > 0);
}

void OptionsWindow::askToDeleteGifs() {
  using namespace words;
  // Nothing is asked while a count runs or when no recordings were found.
  if (m_gifCounting || m_gifFiles == 0) return;
  auto* box = new QMessageBox(QMessageBox::Question, Text(ProgramTitle),
                              Text(OptGifDeleteAsk).arg(QLocale().formattedDataSize(m_gifBytes, 1,
                                                                                      QLocale::DataSizeTraditionalFormat)),
                              QMessageBox::Yes | QMessageBox::No, this);
  box->setObjectName(QStringLiteral("deleteGifsQuestion"));
  box->setDefaultButton(QMessageBox::No);
  // The box deletes itself on close. open() shows it window-modal without blocking, so the answer
  // arrives through finished.
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this](int answer) {
    // Only Yes starts a new round that deletes and then measures again.
    if (answer == QMessageBox::Yes) measureGifRecordings(true);
  });
  box->open();
}

}  // namespace app
