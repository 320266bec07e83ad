/*
 * Supplies the raw material for demo patients: name lists, weighted towns, street addresses,
 * Spanish identity numbers with their check letter, phone numbers and e-mail addresses. The lists
 * are constexpr arrays exposed as spans or picked from with the caller's DemoRandom. Because the
 * arrays are static, the returned views and Town references stay valid for the whole program. Each
 * generator draws from the caller's DemoRandom in a fixed order, so a caller that keeps its own
 * draw order gets the same people on every run.
 */
#include "PeopleData.h"

#include "Utf8Text.h"

#include <iterator>

namespace demo {

namespace {

// Long word lists read better packed than one entry a line.
// clang-format off
constexpr std::string_view FemaleNames[] = {
    "María", "Carmen", "Ana", "Isabel", "Dolores", "Pilar", "Josefa", "Teresa", "Rosa",
    "Francisca", "Antonia", "Laura", "Cristina", "Marta", "Lucía", "Elena", "Raquel", "Sara",
    "Paula", "Beatriz", "Silvia", "Patricia", "Rocío", "Inmaculada", "Encarnación", "Mercedes",
    "Remedios", "Consuelo", "Ángela", "Nuria", "Irene", "Alba", "Claudia", "Noelia", "Sofía",
    "Julia", "Martina", "Lorena", "Vanesa", "Begoña", "Asunción", "Milagros", "Purificación",
    "María José", "María Ángeles", "Ana Belén", "Mari Carmen", "Eva", "Yolanda", "Montserrat"};

constexpr std::string_view MaleNames[] = {
    "Antonio", "José", "Manuel", "Francisco", "Juan", "David", "Javier", "Daniel", "Carlos",
    "Jesús", "Alejandro", "Miguel", "Rafael", "Pedro", "Pablo", "Ángel", "Sergio", "Fernando",
    "Luis", "Jorge", "Alberto", "Vicente", "Joaquín", "Ramón", "Andrés", "Enrique", "Víctor",
    "Diego", "Adrián", "Álvaro", "Rubén", "Óscar", "Iván", "Hugo", "Mario", "Marcos", "Tomás",
    "Gonzalo", "Agustín", "Salvador", "Julián", "Emilio", "Ignacio", "Gabriel", "Nicolás",
    "José Luis", "Juan Carlos", "José Antonio", "Francisco Javier", "Jesús María"};

constexpr std::string_view Surnames[] = {
    "García", "Martínez", "López", "Sánchez", "González", "Pérez", "Rodríguez", "Fernández",
    "Gómez", "Díaz", "Navarro", "Ruiz", "Hernández", "Jiménez", "Moreno", "Muñoz", "Álvarez",
    "Romero", "Alonso", "Gutiérrez", "Torres", "Domínguez", "Vázquez", "Ramos", "Gil", "Serrano",
    "Blanco", "Molina", "Morales", "Ortega", "Delgado", "Castro", "Ortiz", "Rubio", "Marín",
    "Sanz", "Núñez", "Iglesias", "Medina", "Garrido", "Cortés", "Castillo", "Santos", "Lozano",
    "Guerrero", "Cano", "Prieto", "Méndez", "Cruz", "Calvo", "Gallego", "Vidal", "León", "Herrera",
    "Márquez", "Peña", "Cabrera", "Flores", "Campos", "Vega", "Fuentes", "Carrasco", "Diez",
    "Caballero", "Reyes", "Aguilar", "Pascual", "Santana", "Herrero", "Lorenzo", "Montero",
    "Hidalgo", "Giménez", "Ibáñez", "Ferrer", "Durán", "Santiago", "Benítez", "Mora", "Vicente",
    "Arias", "Vargas", "Carmona", "Crespo", "Román", "Pastor", "Soto", "Sáez", "Velasco", "Moya",
    "Soler", "Parra", "Esteban", "Bravo", "Gallardo", "Rojas", "Pardo", "Merino", "Franco",
    "Espinosa", "Izquierdo", "Lara", "Rivas", "Silva", "Rivera", "Casado", "Arroyo", "Redondo",
    "Camacho", "Rey", "Vera", "Otero", "Luque", "Galán", "Montes", "Ríos", "Sierra", "Segura",
    "Carrillo", "Marcos", "Marti", "Soriano", "Mendoza", "Sempere", "Mira", "Beltrá",
    "Pérez de la Ossa", "Cerdá", "Botella", "Amorós", "Alcaraz", "Berenguer", "Payá", "Español",
    "Ferrández", "Maciá", "Cremades", "Valero"};

// Foreign patients take one surname from this list and a given name from the two lists below,
// chosen by sex.
constexpr std::string_view ForeignSurnamesList[] = {
    "Smith", "Müller", "Dubois", "Rossi", "Popescu", "Kowalski", "Ivanova", "Andersen", "Janssen",
    "Novák", "El Amrani", "Benali", "Oliveira", "Schneider", "Moreau"};

constexpr std::string_view ForeignFemaleNames[] = {
    "Claire", "Giulia", "Ioana", "Olga", "Femke", "Fatima", "Ingrid", "Camille"};
constexpr std::string_view ForeignMaleNames[] = {
    "John", "Hans", "Piotr", "Lars", "Jan", "Youssef", "João", "Luca"};
// clang-format on

// Alicante province first and most often: the practice sits in the middle Vinalopó valley.
constexpr Town Towns[] = {{"ASPE", "03680", "ALICANTE", "965"},
                          {"ASPE", "03680", "ALICANTE", "966"},
                          {"NOVELDA", "03660", "ALICANTE", "965"},
                          {"MONFORTE DEL CID", "03670", "ALICANTE", "965"},
                          {"HONDÓN DE LAS NIEVES", "03688", "ALICANTE", "965"},
                          {"HONDÓN DE LOS FRAILES", "03689", "ALICANTE", "966"},
                          {"ELDA", "03600", "ALICANTE", "965"},
                          {"PETRER", "03610", "ALICANTE", "966"},
                          {"MONÓVAR", "03640", "ALICANTE", "965"},
                          {"AGOST", "03698", "ALICANTE", "965"},
                          {"ELCHE", "03203", "ALICANTE", "966"},
                          {"ELCHE", "03205", "ALICANTE", "965"},
                          {"CREVILLENTE", "03330", "ALICANTE", "965"},
                          {"ALICANTE", "03001", "ALICANTE", "965"},
                          {"ALICANTE", "03010", "ALICANTE", "966"},
                          {"SAN VICENTE DEL RASPEIG", "03690", "ALICANTE", "965"},
                          {"VILLENA", "03400", "ALICANTE", "965"},
                          {"SANTA POLA", "03130", "ALICANTE", "966"},
                          {"ORIHUELA", "03300", "ALICANTE", "965"},
                          {"TORREVIEJA", "03181", "ALICANTE", "966"},
                          {"MURCIA", "30001", "MURCIA", "968"},
                          {"ABANILLA", "30640", "MURCIA", "968"},
                          {"VALENCIA", "46001", "VALENCIA", "963"},
                          {"ALBACETE", "02001", "ALBACETE", "967"},
                          {"MADRID", "28014", "MADRID", "91"}};

// Weights matching the list above: the first eleven entries take most patients.
constexpr int TownWeights[] = {30, 12, 10, 6, 5, 2, 5, 4, 3, 3, 4, 2, 2,
                               4,  2,  2,  2, 1, 1, 1, 1, 1, 1, 1, 1};

// clang-format off
constexpr std::string_view StreetKinds[] = {"C/", "C/", "C/", "Avda.", "Pza.", "Ctra."};

// Paired with a street kind, a house number and a floor in streetAddress.
constexpr std::string_view StreetNames[] = {
    "Mayor", "de la Constitución", "Nueva", "San Pedro", "del Carmen", "de la Virgen", "Castelar",
    "Alfonso XIII", "de Valencia", "de Elche", "Ramón y Cajal", "Cervantes", "del Hospital",
    "de la Cruz", "San José", "Santa Teresa", "Jorge Juan", "de la Paz", "del Sol", "de Orihuela",
    "de Novelda", "Gabriel Miró", "Miguel Hernández", "del Pilar", "de Santa Bárbara",
    "de las Escuelas", "del Castillo", "de la Huerta", "del Rollo"};

// Three of the eleven entries are empty, so roughly a quarter of addresses name no floor.
constexpr std::string_view Floors[] = {
    "", "", "", ", bajo", ", 1º A", ", 1º B", ", 2º A", ", 2º C", ", 3º D", ", 4º izda.",
    ", 5º dcha."};
// clang-format on

constexpr std::string_view MailDomains[] = {"example.com", "example.net", "example.org"};

} // namespace

// Spans over static arrays, so a caller may keep the view beyond the call.
std::span<const std::string_view> femaleGivenNames() {
    return FemaleNames;
}

std::span<const std::string_view> maleGivenNames() {
    return MaleNames;
}

std::span<const std::string_view> surnames() {
    return Surnames;
}

std::span<const std::string_view> foreignSurnames() {
    return ForeignSurnamesList;
}

// Only the foreign given names are split through a flag; the national lists have separate
// accessors.
std::span<const std::string_view> foreignGivenNames(bool AFemale) {
    return AFemale ? std::span<const std::string_view>(ForeignFemaleNames)
                   : std::span<const std::string_view>(ForeignMaleNames);
}

// Sums the weights (106 in all) and walks the list, subtracting each weight until the draw goes
// negative. A draw of 45 leaves 15 after the first Aspe entry's 30, then 3 after the second's 12,
// then -7 after Novelda's 10, so Novelda is picked. The two Aspe entries differ only in landline
// prefix and together take 42 of 106.
const Town& pickTown(DemoRandom& ARandom) {
    int total = 0;
    for (int weight : TownWeights)
        total += weight;
    int draw = static_cast<int>(ARandom.below(static_cast<std::uint32_t>(total)));
    // TownWeights is indexed by the position in Towns, so both arrays must keep the same length
    // and order.
    for (std::size_t i = 0; i < std::size(Towns); ++i) {
        draw -= TownWeights[i];
        if (draw < 0)
            return Towns[i];
    }
    // Reached only if the draw is not below the total.
    return Towns[0];
}

std::string streetAddress(DemoRandom& ARandom) {
    // Kind, name, number and floor come in that order, e.g. "C/ Mayor, 12, 1º A"; "C/" fills three
    // of the six kinds.
    std::string address(ARandom.pick<std::string_view>(StreetKinds));
    address += ' ';
    address += ARandom.pick<std::string_view>(StreetNames);
    address += ", ";
    address += std::to_string(ARandom.between(1, 120));
    address += ARandom.pick<std::string_view>(Floors);
    return address;
}

char dniLetter(std::uint32_t ANumber) {
    // The Spanish DNI check letter: the remainder of the number divided by 23 indexes this table,
    // so 1234567 % 23 = 19 gives 'L'.
    static constexpr char letters[] = "TRWAGMYFPDXBNJZSQVHLCKE";
    return letters[ANumber % 23];
}

std::string dniText(std::uint32_t ANumber) {
    // The number is cut to eight digits and padded with leading zeros, so 1234567 becomes
    // "01234567L".
    std::string digits = std::to_string(ANumber % 100000000);
    std::string text(8 - digits.size(), '0');
    text += digits;
    text += dniLetter(ANumber % 100000000);
    return text;
}

std::string nieText(int APrefix, std::uint32_t ANumber) {
    static constexpr char prefixes[] = "XYZ";
    // An NIE carries seven digits after the X, Y or Z.
    const std::uint32_t seven = ANumber % 10000000;
    std::string digits = std::to_string(seven);
    std::string text(1, prefixes[APrefix % 3]);
    text.append(7 - digits.size(), '0');
    text += digits;
    // The check letter treats the prefix as a leading digit, with X as 0, Y as 1 and Z as 2.
    // Prefix 1 with 44134102 keeps 4134102, checks 14134102 (remainder 4) and gives "Y4134102G".
    text += dniLetter(static_cast<std::uint32_t>(APrefix % 3) * 10000000 + seven);
    return text;
}

std::string landlineNumber(DemoRandom& ARandom, std::string_view APrefix) {
    std::string number(APrefix);
    // Random digits pad the number out to nine in all: a three-digit prefix such as "965" gets
    // six, and Madrid's "91" gets seven.
    while (number.size() < 9)
        number += static_cast<char>('0' + ARandom.below(10));
    return number;
}

std::string mobileNumber(DemoRandom& ARandom) {
    // 85 in 100 mobiles start with 6 and the rest with 7. After a 7, the second digit is drawn
    // from 1 to 9, not from 0.
    std::string number(1, ARandom.percent(85) ? '6' : '7');
    number += static_cast<char>('0' + ARandom.between(number[0] == '6' ? 0 : 1, 9));
    while (number.size() < 9)
        number += static_cast<char>('0' + ARandom.below(10));
    return number;
}

std::string emailAddress(DemoRandom& ARandom, std::string_view AGiven, std::string_view ASurname) {
    // Only the first word of the given name is kept and the surname loses its blanks, so "Juan
    // Carlos" and "El Amrani" give "juan" and "elamrani". The optional dot, the optional number
    // from 1 to 99 and the domain are then drawn in that order.
    std::string given = plainLower(AGiven);
    const std::size_t blank = given.find(' ');
    if (blank != std::string::npos)
        given.resize(blank);
    std::string surname = plainLower(ASurname);
    std::erase(surname, ' ');
    std::string address = given + (ARandom.percent(50) ? "." : "") + surname;
    if (ARandom.percent(60))
        address += std::to_string(ARandom.between(1, 99));
    address += '@';
    // Domains come only from the reserved example.com, example.net and example.org names.
    address += ARandom.pick<std::string_view>(MailDomains);
    return address;
}

} // namespace demo
