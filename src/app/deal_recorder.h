// Records each deal as an animated GIF in the data folder's "GIFGame" while
// the settings ask for it: a picture of the window every tenth of a second
// from the deal's start until its result, unchanged pictures skipped, each
// frame shown for the settings' GifDelay. While a file is written a notice
// shows over the window.
//
// The GUI thread only grabs the window; a worker thread encodes the frames
// and writes the file. A deal still recording when the recorder goes is
// written with the frames it has; the destructor waits for the worker.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <vector>

class QLabel;
class QMainWindow;
class QThread;

namespace app {

class SettingsStore;
class GifWorker;

class DealRecorder : public QObject {
  Q_OBJECT
 public:
  // `window` is pictured (its client area, or its frame on the screen with
  // GifSource 2) and carries the notice; files go to `folder`/GIFGame.
  DealRecorder(const SettingsStore& settings, QMainWindow& window, const QString& folder, QObject* parent = nullptr);
  ~DealRecorder() override;

  // A new deal is on the table: its first frame (ends a recording still
  // running).
  void startDeal();
  // The deal ended (its result shows, or the match stopped): the last frame,
  // then the file.
  void finishDeal();

  bool recording() const { return m_recording; }
  int frames() const { return m_frames; }
  // GIF files written so far in this run.
  const std::vector<std::filesystem::path>& savedGifs() const { return m_savedGifs; }

 signals:
  void gifSaved(const QString& path);

 private:
  void addFrame();
  QImage capture() const;

  const SettingsStore& m_settings;
  QMainWindow& m_window;
  QString m_folder;
  QTimer m_timer;
  bool m_recording = false;
  int m_frames = 0;
  QImage m_lastFrame;
  QThread* m_thread = nullptr;
  GifWorker* m_worker = nullptr;
  QLabel* m_notice = nullptr;
  int m_pendingSaves = 0;
  std::vector<std::filesystem::path> m_savedGifs;
};

}  // namespace app
