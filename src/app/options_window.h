// The Options window. Nine tabs of controls, each writing its field through
// the settings store at once; there is no cancel. "Ok" or Esc closes the
// window. The window never applies a change to the rest of the program
// itself: the store tells whoever follows the concern that changed (window
// size, sounds, pictures, texts). The tab last shown is remembered for the
// run.
//
// Opened with open(), never exec(). The settings store and the picture store
// outlive the window. GUI thread only.
#pragma once

#include <QDialog>
#include <QPixmap>

#include "presentation/packs/card_image_store.h"
#include "presentation/packs/pack_locator.h"
#include "records/settings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace presentation {
class PackDownloadUi;
class SoundCues;
}  // namespace presentation

namespace app {

class SettingsStore;

// A language's flag, painted by the program (no picture files).
QPixmap LanguageFlag(int language, QSize size);
// The names of a card design and a back family in the current language.
QString FaceDesignName(int design);
QString BackFamilyName(int family);
// The language's own name for the language list.
QString LanguageName(int language);

class OptionsWindow : public QDialog {
  Q_OBJECT
 public:
  enum Tab { General, Cards, Decks, Game, Fonts, Background, SaveGames, Dll, Design, TabCount };

  OptionsWindow(SettingsStore& settings, presentation::CardImageStore& store, presentation::SoundCues* cues,
                QWidget* parent = nullptr);

  // Re-reads every control from the record (after a change made elsewhere).
  void refresh();
  // Every caption and list text in the language in force.
  void retranslate();
  // The screen size that decides which window sizes are offered.
  void setAvailableScreen(QSize size);
  // The address pack downloads are fetched from.
  void setPackServer(const QString& url);

  QTabWidget* tabs() const { return m_tabs; }
  QComboBox* languageList() const { return m_language; }
  QComboBox* windowSizeList() const { return m_windowSize; }
  QCheckBox* flyBox() const { return m_fly; }
  QCheckBox* gifBox() const { return m_gif; }
  QCheckBox* networkClubBox() const { return m_network; }
  QCheckBox* saveGifBox() const { return m_saveGif; }
  // The space the GIF recordings take ("GIFGame" in the data folder), counted
  // off the GUI thread each time the window is refreshed, and the button that
  // deletes them after asking.
  QLabel* gifUsageLabel() const { return m_gifUsage; }
  QPushButton* deleteGifsButton() const { return m_deleteGifs; }
  // Counts the recordings again (after deleting them first when asked).
  void measureGifRecordings(bool deleteFirst = false);
  QCheckBox* doubleInDarkBox() const { return m_doubleInDark; }
  QCheckBox* showCardsBox() const { return m_showCards; }
  QCheckBox* autoCollectBox() const { return m_autoCollect; }
  // Item 0 Classic, item 1 Strong.
  QComboBox* computerLevelList() const { return m_computerLevel; }
  QComboBox* faceDesignList() const { return m_faceDesign; }
  QComboBox* backFamilyList() const { return m_backFamily; }
  QComboBox* patternList() const { return m_pattern; }
  QComboBox* colourList() const { return m_colour; }
  QComboBox* menuDesignList() const { return m_menuDesign; }
  QComboBox* auxDesignList() const { return m_auxDesign; }
  QAbstractButton* okButton() const { return m_ok; }
  QPushButton* packButton(int index) const;
  // The header band: the window's name in the auxiliary design in force
  // (design 3 and the dark one take the language's header picture from the
  // graphics pack).
  QLabel* header() const { return m_header; }
  // Whether the header shows the graphics pack's picture.
  bool headerFromPack() const { return m_headerFromPack; }

  // The tab index kept between openings during the run.
  static int lastTab();

 signals:
  // The "Speed" button: the speed window is the owner's to open.
  void speedRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  QWidget* buildGeneral();
  QWidget* buildCards();
  QWidget* buildDecks();
  QWidget* buildGame();
  QWidget* buildFonts();
  QWidget* buildBackground();
  QWidget* buildSaveGames();
  QWidget* buildDll();
  QWidget* buildDesign();
  void fillWindowSizes();
  void fillFaceDesigns();
  void fillBackFamilies();
  void updateBackChange();
  void updateSample();
  void updateFontControls();
  void updatePackButtons();
  void updateEnabled();
  void report(const presentation::PackLoadResult& result);
  void fillCombo(QComboBox* box, const QList<int>& rows);
  void updateHeader();
  void updateSpeedText();

  SettingsStore& m_settings;
  const records::ProgramSettings& m_values;
  presentation::CardImageStore& m_store;
  presentation::PackDownloadUi* m_download = nullptr;
  QSize m_screen;
  bool m_updating = false;

  QLabel* m_header = nullptr;
  bool m_headerFromPack = false;
  QTabWidget* m_tabs = nullptr;
  QAbstractButton* m_ok = nullptr;
  // General
  QLabel* m_languageLabel = nullptr;
  QComboBox* m_language = nullptr;
  QComboBox* m_windowSize = nullptr;
  QGroupBox* m_multimedia = nullptr;
  QCheckBox* m_sound = nullptr;
  QCheckBox* m_music = nullptr;
  QCheckBox* m_gif = nullptr;
  QCheckBox* m_fly = nullptr;
  QCheckBox* m_cursor = nullptr;
  QCheckBox* m_newButtons = nullptr;
  QCheckBox* m_network = nullptr;
  QPushButton* m_speed = nullptr;
  // Cards, Decks
  QLabel* m_faceLabel = nullptr;
  QComboBox* m_faceDesign = nullptr;
  QLabel* m_sample = nullptr;
  QLabel* m_backLabel = nullptr;
  QComboBox* m_backFamily = nullptr;
  QGroupBox* m_backChange = nullptr;
  QButtonGroup* m_backChangeGroup = nullptr;
  QRadioButton* m_backRadios[3] = {nullptr, nullptr, nullptr};
  // Game
  QGroupBox* m_minor = nullptr;
  QCheckBox* m_doubleInDark = nullptr;
  QCheckBox* m_showCards = nullptr;
  QCheckBox* m_autoCollect = nullptr;
  QLabel* m_computerLevelLabel = nullptr;
  QComboBox* m_computerLevel = nullptr;
  // Fonts
  QComboBox* m_fontRole = nullptr;
  QFontComboBox* m_fontFace = nullptr;
  QLabel* m_fontSizeLabel = nullptr;
  QSpinBox* m_fontScale = nullptr;
  QPushButton* m_fontDefault = nullptr;
  // BG
  QLabel* m_patternLabel = nullptr;
  QComboBox* m_pattern = nullptr;
  QLabel* m_colourLabel = nullptr;
  QComboBox* m_colour = nullptr;
  // Save Games
  QCheckBox* m_saveGif = nullptr;
  QComboBox* m_gifSource = nullptr;
  QLabel* m_gifDelayLabel = nullptr;
  QSpinBox* m_gifDelay = nullptr;
  QLabel* m_gifUsage = nullptr;
  QPushButton* m_deleteGifs = nullptr;
  // The latest count asked for; older answers are ignored.
  int m_gifCount = 0;
  bool m_gifCounting = false;
  qint64 m_gifBytes = 0;
  int m_gifFiles = 0;
  int m_gifDeleteFailures = 0;
  void showGifUsage();
  void askToDeleteGifs();
  // DLL
  QLabel* m_packsLabel = nullptr;
  QList<QPushButton*> m_packButtons;
  QGroupBox* m_radioList = nullptr;
  QRadioButton* m_radioServer = nullptr;
  QRadioButton* m_radioDisk = nullptr;
  // Design
  QLabel* m_menuDesignLabel = nullptr;
  QComboBox* m_menuDesign = nullptr;
  QLabel* m_tableDesignLabel = nullptr;
  QComboBox* m_tableDesign = nullptr;
  QLabel* m_auxDesignLabel = nullptr;
  QComboBox* m_auxDesign = nullptr;
  QGroupBox* m_salute = nullptr;
  QCheckBox* m_saluteButtons = nullptr;
  QCheckBox* m_saluteCards = nullptr;
};

}  // namespace app
