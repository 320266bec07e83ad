// Creating the data module: base directory, configuration file and client library search,
// and adopting a new configuration. No database server is involved.
#include "CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Loads the encrypted file at APath against ABaseDir, records a test failure when loading fails,
// and returns whatever the configuration then holds.
TDBConnectionConfig Loaded(const QString& APath, const QString& ABaseDir) {
    TDBConnectionConfig config;
    EXPECT_TRUE(LoadEncryptedConfig(APath, config, ABaseDir)) << APath.toStdString();
    return config;
}

// Starts from the defaults for ABaseDir and changes every connection field. The password keeps
// leading and trailing blanks and an equals sign, which must survive a save and load unchanged,
// and the library path points at a directory that does not exist.
TDBConnectionConfig SampleConfig(const QString& ABaseDir) {
    TDBConnectionConfig config = CreateDefault(ABaseDir);
    config.Host = QStringLiteral("db.consulta.local");
    config.Port = 3307;
    config.Database = QStringLiteral("clinica");
    config.Username = QStringLiteral("recepcion");
    config.Password = QStringLiteral(" s3cr=t ");
    config.VendorLib = QStringLiteral("/opt/ya-no-existe/libmariadb.so.3");
    config.InactivityMinutes = 3;
    return config;
}

class DataModuleConfig : public DataModuleTest {};

// On a first start no config directory exists. Creation must make it, write the defaults to
// config/merolan_db.enc, report no error and open no connection; the base directory it reports
// ends with a slash.
TEST_F(DataModuleConfig, FirstStartCreatesDirectoryAndDefaultFile) {
    ASSERT_FALSE(QFileInfo::exists(BasePath(QStringLiteral("config"))));
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->CreationError(), QString());
    EXPECT_EQ(dm->BaseDir(), BasePath());
    EXPECT_TRUE(dm->BaseDir().endsWith(u'/'));
    EXPECT_EQ(dm->ConfigFilePath(), BasePath(QStringLiteral("config/merolan_db.enc")));
    ASSERT_TRUE(QFileInfo(dm->ConfigFilePath()).isFile());

    TDBConnectionConfig expected = CreateDefault(dm->BaseDir());
    expected.VendorLib = SystemClientLibrary(); // the fallback, as nothing lies nearer
    EXPECT_EQ(dm->Config(), expected);
    EXPECT_EQ(Loaded(dm->ConfigFilePath(), dm->BaseDir()), expected);
    EXPECT_FALSE(dm->PrivacyMode());
    EXPECT_FALSE(dm->FDConn.IsConnected()) << "creation opens no connection";
}

// With a library both in the base directory and one level up, the one in the base directory is
// chosen.
TEST_F(DataModuleConfig, LibraryBesideTheExecutableIsKept) {
    WriteFileBytes(BasePath(QStringLiteral("libmariadb.so.3")), "x");
    WriteFileBytes(FWork.filePath(QStringLiteral("libmariadb.so.3")), "x");
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->Config().VendorLib, BasePath(QStringLiteral("libmariadb.so.3")));
}

// A library found one level up is stored as an absolute path with no "..", both in memory and in
// the saved file.
TEST_F(DataModuleConfig, LibraryInTheParentDirectoryIsFoundWithoutDotDot) {
    WriteFileBytes(FWork.filePath(QStringLiteral("libmariadb.so.3")), "x");
    const auto dm = CreateDataModule();
    const QString expected = QDir(FWork.path()).absoluteFilePath(QStringLiteral("libmariadb.so.3"));
    EXPECT_EQ(dm->Config().VendorLib, expected);
    EXPECT_FALSE(dm->Config().VendorLib.contains(QStringLiteral("..")));
    EXPECT_EQ(Loaded(dm->ConfigFilePath(), dm->BaseDir()).VendorLib, expected);
}

// When no library exists anywhere and the fallback points at a missing path, the default path in
// the base directory is kept as it is.
TEST_F(DataModuleConfig, WithoutAnyLibraryTheDefaultPathStays) {
    FEnvironment.ClientLibraryFallback = FWork.filePath(QStringLiteral("nowhere/libmariadb.so.3"));
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->Config().VendorLib, BasePath(QStringLiteral("libmariadb.so.3")));
}

// A valid saved file is used as stored. Its library path is not replaced, even though a library
// now sits one level up, and its privacy default switches privacy mode on.
TEST_F(DataModuleConfig, LoadedConfigurationKeepsItsLibraryPathAndPrivacyDefault) {
    TDBConnectionConfig stored = SampleConfig(BasePath());
    stored.PrivacyMaskDefault = true;
    SaveEncryptedConfig(BasePath(QStringLiteral("config/merolan_db.enc")), stored);
    WriteFileBytes(FWork.filePath(QStringLiteral("libmariadb.so.3")), "x");
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->Config(), stored) << "no library search for a loaded configuration";
    EXPECT_TRUE(dm->PrivacyMode());
}

TEST_F(DataModuleConfig, TamperedFileIsReplacedByDefaults) {
    const QString path = BasePath(QStringLiteral("config/merolan_db.enc"));
    SaveEncryptedConfig(path, SampleConfig(BasePath()));
    QByteArray image = ReadFileBytes(path);
    // Flipping the lowest bit of the last byte makes the file fail to load. The module falls back
    // to defaults, rewrites the file with them, and does not treat this as an error.
    image[image.size() - 1] = char(image[image.size() - 1] ^ 0x01);
    WriteFileBytes(path, image);

    const auto dm = CreateDataModule();
    TDBConnectionConfig expected = CreateDefault(dm->BaseDir());
    expected.VendorLib = SystemClientLibrary();
    EXPECT_EQ(dm->Config(), expected);
    EXPECT_EQ(Loaded(path, dm->BaseDir()), expected) << "the file on disk holds the defaults";
    EXPECT_EQ(dm->CreationError(), QString());
}

// A plain file where the config directory should be makes writing fail. Creation reports this
// through CreationError instead of throwing, and still sets the rest of its state, such as the
// unauthenticated doctor name.
TEST_F(DataModuleConfig, UnwritableConfigurationIsReportedNotRaised) {
    WriteFileBytes(BasePath(QStringLiteral("config")), "a file where the directory should be");
    std::unique_ptr<TdmMain> dm;
    ASSERT_NO_THROW(dm = CreateDataModule());
    EXPECT_FALSE(dm->CreationError().isEmpty());
    EXPECT_FALSE(dm->PrivacyMode());
    EXPECT_EQ(dm->CurrentDoctorName(), QStringLiteral("SIN AUTENTICAR")) << "creation ran on";
}

// SaveAndApplyConfig sets privacy mode from PrivacyMaskDefault every time, overriding a mode that
// was switched on by hand.
TEST_F(DataModuleConfig, SaveAndApplySwitchesPrivacyAndWritesTheFile) {
    const auto dm = CreateDataModule();
    ASSERT_FALSE(dm->PrivacyMode());
    TDBConnectionConfig changed = SampleConfig(dm->BaseDir());
    changed.PrivacyMaskDefault = true;
    dm->SaveAndApplyConfig(changed);
    EXPECT_TRUE(dm->PrivacyMode());
    EXPECT_EQ(dm->Config(), changed);
    EXPECT_EQ(Loaded(dm->ConfigFilePath(), dm->BaseDir()), changed);

    dm->SetPrivacyMode(true);
    changed.PrivacyMaskDefault = false;
    dm->SaveAndApplyConfig(changed);
    EXPECT_FALSE(dm->PrivacyMode());
}

// With a directory in place of the file, the save throws ESecurityIOError. The new values and
// privacy mode are still in force afterwards, so adopting them comes before writing.
TEST_F(DataModuleConfig, SaveAndApplyRaisesAfterAdoptingTheValues) {
    const auto dm = CreateDataModule();
    ASSERT_TRUE(QFile::remove(dm->ConfigFilePath()));
    ASSERT_TRUE(QDir().mkpath(dm->ConfigFilePath())); // a directory in the file's place
    TDBConnectionConfig changed = SampleConfig(dm->BaseDir());
    changed.PrivacyMaskDefault = true;
    EXPECT_THROW(dm->SaveAndApplyConfig(changed), ESecurityIOError);
    EXPECT_EQ(dm->Config(), changed);
    EXPECT_TRUE(dm->PrivacyMode());
}

} // namespace
