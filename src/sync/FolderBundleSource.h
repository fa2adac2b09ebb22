#pragma once

#include "sync/BundleSource.h"

// A bundle on a folder the PC can read (a mounted share): read and copied on another thread, so
// a slow or hung share never holds up the window.
class FolderBundleSource : public BundleSource {
  public:
    FolderBundleSource(QString folder, Background& background);

    void readManifest(ManifestDone done) override;
    void fetch(const bundle::Manifest& manifest, const QStringList& paths, const QString& staged,
               FetchDone done) override;
    void putStatus(const QString& fileName, const QByteArray& json, FetchDone done) override;
    void readStatus(StatusDone done) override;

    // The work of putStatus: written under a temporary name beside it, then renamed over the
    // last report; returns the reason it failed, or empty. Nothing half-written is left.
    static QString writeStatus(const QString& folder, const QString& fileName,
                               const QByteArray& json);

  private:
    QString folder_;
    Background& background_;
};
