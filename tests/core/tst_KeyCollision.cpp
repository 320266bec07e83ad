// The index a duplicate-key message names, in the languages and forms servers use.
#include "CoreTestSupport.h"
#include "KeyCollision.h"

#include <gtest/gtest.h>

namespace {

// Message is the server's error text. Index is the index name expected from it, or nullopt when
// the text names none.
struct MessageCase {
    const char* Label;
    QString Message;
    std::optional<QString> Index;
};

void PrintTo(const MessageCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class DuplicateKeyMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DuplicateKeyMessages, NameTheIndex) {
    // "gm_pacientes" is the table the insert targeted. Its own prefix is stripped from a qualified
    // index name, while another table's prefix stays part of the name.
    EXPECT_EQ(DuplicateKeyIndexName(GetParam().Message, QStringLiteral("gm_pacientes")),
              GetParam().Index);
}

// Every wording, whether English, Spanish or German, expects the quoted token after the duplicated
// value. A dot inside the quoted value does not disturb it. An unquoted key number or an empty
// message yields nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateKeyMessages,
    ::testing::Values(
        MessageCase{"english", "Duplicate entry '42' for key 'PRIMARY'", QStringLiteral("PRIMARY")},
        MessageCase{"spanish", "Entrada duplicada '42' para la clave 'PRIMARY'",
                    QStringLiteral("PRIMARY")},
        MessageCase{"german", QString::fromUtf8("Doppelter Eintrag '42' für Schlüssel 'uq_dni'"),
                    QStringLiteral("uq_dni")},
        MessageCase{"table_before_the_index", "Duplicate entry '42' for key 'gm_pacientes.PRIMARY'",
                    QStringLiteral("PRIMARY")},
        MessageCase{"other_table_before_the_index_is_kept",
                    "Duplicate entry '42' for key 'gm_visitas.PRIMARY'",
                    QStringLiteral("gm_visitas.PRIMARY")},
        MessageCase{"quoted_value_with_a_dot", "Duplicate entry 'a.b' for key 'uq_email'",
                    QStringLiteral("uq_email")},
        MessageCase{"no_index_named", "Duplicate entry '42' for key 1", std::nullopt},
        MessageCase{"empty", "", std::nullopt}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

} // namespace
