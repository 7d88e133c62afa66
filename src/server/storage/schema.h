// The ordered schema migrations. Internal to the storage library.
#pragma once

#include <QString>
#include <QStringList>

namespace server::storage::schema {

// The statements that take a database from version `version` - 1 to
// `version` (1-based), written for SQLite or PostgreSQL.
QStringList migration(int version, bool postgres);
int latestVersion();

}  // namespace server::storage::schema
