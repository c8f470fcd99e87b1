#pragma once
// Users' passwords as the ERP's user table stores them: salted PBKDF2 with
// HMAC-SHA-256, written as "PBKDF2-SHA256$<iterations>$<salt hex>$<hash hex>",
// so that the iteration count can grow without invalidating stored hashes.
#include <string>

namespace Appserver {

constexpr int kPasswordIterations = 100000;

// salt: at least 16 bytes, unique per user.
std::string HashPassword(const std::string& password, const std::string& salt,
                         int iterations = kPasswordIterations);
// False for a wrong password and for a stored text that is not such a hash.
bool VerifyPassword(const std::string& password, const std::string& stored);

}  // namespace Appserver
