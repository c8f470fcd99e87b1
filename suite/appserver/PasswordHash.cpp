#include "PasswordHash.h"

#include "Database.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <vector>

namespace Appserver {
namespace {

constexpr const char* kScheme = "PBKDF2-SHA256";
constexpr size_t kHashBytes = 32;
// Beyond this a stored hash would let one login occupy the server for long.
constexpr long kMaxIterations = 10000000;

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.empty() || hex.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[i])) || !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
      return false;
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return true;
}

std::string Derive(const std::string& password, const std::string& salt, int iterations) {
  std::string out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw EDatabaseError("the password hash could not be computed");
  return out;
}

std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t b = 0;;) {
    const size_t e = text.find('$', b);
    parts.push_back(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) return parts;
    b = e + 1;
  }
}

}  // namespace

std::string HashPassword(const std::string& password, const std::string& salt, int iterations) {
  if (salt.size() < 16) throw EDatabaseError("a password salt needs at least 16 bytes");
  if (iterations < 1 || iterations > kMaxIterations) throw EDatabaseError("password iterations out of range");
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + Hex(salt) + "$" +
         Hex(Derive(password, salt, iterations));
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
  const auto f = Fields(stored);
  std::string salt, hash;
  if (f.size() != 4 || f[0] != kScheme || !FromHex(f[2], salt) || !FromHex(f[3], hash) || hash.size() != kHashBytes)
    return false;
  long iterations = 0;
  for (char ch : f[1]) {
    if (!std::isdigit(static_cast<unsigned char>(ch)) || iterations > kMaxIterations) return false;
    iterations = iterations * 10 + (ch - '0');
  }
  if (iterations < 1 || iterations > kMaxIterations) return false;
  const std::string computed = Derive(password, salt, static_cast<int>(iterations));
  return CRYPTO_memcmp(computed.data(), hash.data(), kHashBytes) == 0;
}

}  // namespace Appserver
