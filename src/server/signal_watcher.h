// Turns SIGTERM and SIGINT into a Qt signal on the main thread.
//
// The handler only writes one byte to a pipe (all a signal handler may
// safely do); a QSocketNotifier on the other end emits terminationRequested()
// from the event loop. One watcher per process; it restores the previous
// handlers when destroyed.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace server {

class SignalWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SignalWatcher(QObject* parent = nullptr);
  ~SignalWatcher() override;

  bool isValid() const { return m_notifier != nullptr; }

 signals:
  void terminationRequested(int signalNumber);

 private:
  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace server
