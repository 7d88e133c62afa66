/*
 * Every send builds a CallContext from a program's address, cookie jar and the test clock, passes
 * it to Services::handle, and stores any cookies the reply sets back into that program's jar.
 * SetUp opens a fresh storage in the temporary folder and a Services over it. storageOptions is
 * kept separate so a test can open a second database with the same clock and hashing cost.
 */
#include "services_fixture.h"

namespace services_test {

server::storage::Options ServicesTest::storageOptions() const {
  server::storage::Options o;
  o.dataDir = m_dir.path();
  // Cheap password hashing keeps registration and sign-in fast in tests.
  o.passwordCost = server::storage::PasswordCost{1, 8192};
  const std::int64_t* now = &m_now;
  // The clock reads m_now through a pointer, so advanceClock moves storage time without reopening
  // the storage.
  o.clock = [now] { return *now; };
  return o;
}

void ServicesTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  QString error;
  m_storage = server::storage::Storage::open(storageOptions(), &error);
  ASSERT_TRUE(m_storage) << error.toStdString();
  server::services::Options options;
  options.relayPublicAddress = QStringLiteral("203.0.113.5");
  options.relayBasePort = 9100;
  // m_relayRunning is read on each call, so a test can flip it between requests.
  options.relayRunning = [this] { return m_relayRunning; };
  m_services = std::make_unique<server::services::Services>(*m_storage, options);
}

server::services::Reply ServicesTest::sendRaw(online::AddressKind address, const QByteArray& body,
                                              Program& program) {
  server::services::CallContext context;
  context.peer = program.address;
  context.nowMs = m_now;
  for (const auto& [name, value] : program.cookies) {
    // Cookies are joined as name=value pairs separated by "; ", as in a Cookie header.
    if (!context.cookies.isEmpty()) context.cookies += "; ";
    context.cookies += name + '=' + value;
  }
  server::services::Reply reply = m_services->handle(address, body, context);
  for (const QByteArray& cookie : reply.setCookies) {
    // Only the name=value part before the first ';' is kept, so attributes are dropped, and a
    // cookie with a known name overwrites the older value.
    const QByteArray pair = cookie.split(';').front();
    const qsizetype eq = pair.indexOf('=');
    program.cookies[pair.left(eq)] = pair.mid(eq + 1);
  }
  return reply;
}

server::services::Reply ServicesTest::send(const online::Request& request, Program& program) {
  return sendRaw(request.address, request.body, program);
}

online::User ServicesTest::sampleUser(const std::string& nick, const std::string& password) const {
  online::User u;
  u.nick = nick;
  u.password = password;
  u.city = "Москва";
  u.countryName = "Russia";
  u.countryCode = "1-001";
  u.sex = u'M';
  u.email = "player@example.org";
  u.registered = "13.12.2026";
  u.reserved1 = u.reserved2 = u.reserved3 = "xxx";
  return u;
}

void ServicesTest::registerAndSignIn(const std::string& nick, const std::string& password, Program& program) {
  const auto created = send(online::BuildCreateAccountRequest(sampleUser(nick, password)), program);
  ASSERT_EQ(online::ReadCreateAccountReply(created.body), online::AccountCreation::Created);
  const auto login = send(online::BuildLogInRequest(nick, password), program);
  ASSERT_TRUE(online::ReadLogInReply(login.body, nick, password).ok);
  // The sign-in must set exactly one cookie, the session that later requests on this program rely
  // on.
  ASSERT_EQ(login.setCookies.size(), 1);
}

}  // namespace services_test
