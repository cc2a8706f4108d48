#pragma once

#include <QString>

#include <optional>

namespace quillora::service {

// What creating an account needs; the profile's other fields start empty or from the profession.
struct NewAccount {
    QString userName;
    QString passwordHash; // empty for an account made by a Facebook sign-up
    QString email;
    QString facebookId; // empty unless made by a Facebook sign-up
    QString nome;
    QString cognome;
    std::optional<int> idProfessione;
};

} // namespace quillora::service
