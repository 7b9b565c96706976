#pragma once

// Set-up shared by the benchmarks of the engine: a private process
// environment and one complete case to read, score, evaluate and save.

#include <QString>

#include <functional>

class TDataClass;

// Once per process: HOME, the settings store and the standard locations point
// at a private folder, messages are swallowed (and counted), the process
// conventions apply and a QCoreApplication exists. Safe to call repeatedly.
void PrepareBenchProcess();

// What a benchmark keeps across runs and must end before the application
// object does (windows): release runs once every benchmark is done, through
// RunBenchEndReleases, instead of among the static destructors after main.
void ReleaseAtBenchEnd(std::function<void()> release);
void RunBenchEndReleases();

// How many messages the core has shown since the process started; a
// benchmark checks it around its set-up so it never measures a failing path.
int ShownMessageCount();

// Fills the open case completely: header, every answer of the layout,
// every criterion and four questionnaire blocks. seed varies the values.
void FillFullCase(TDataClass& data, const QString& fileName, int seed);

// Writes the open case's file directly: the atomic save would only slow a
// set-up of thousands of cases down.
void WriteCaseDirectly(const TDataClass& data);

// Aborts the run with the text: a benchmark whose set-up failed would only
// measure an error path.
[[noreturn]] void BenchSetupFailed(const QString& text);
