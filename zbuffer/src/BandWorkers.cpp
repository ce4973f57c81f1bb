/*
 * Shares the numbered pieces of a round among the workers and the calling thread through one
 * atomic counter. BeginCalls publishes the round and wakes the workers; the caller takes pieces
 * itself only in Finish, which then waits for them. The context must therefore live until Finish
 * returns.
 */
#include "BandWorkers.h"
#include <algorithm>
#include <system_error>
#include "JobStats.h"

namespace {
thread_local int t_thread = 0;  // the calling thread's index: 0 the host's thread, 1.. the workers
}

// TakePieces adds its whole elapsed time, so a wait inside a piece is taken off here: 10 ticks
// with 3 waited leave 7.
void BandWorkers::NoteWait(double ticks) {
    if (m_timing) m_busyTicks[t_thread] -= ticks;
}

void BandWorkers::Start() {
    m_started = true;
    try {
        // m_workers rises only once a thread exists, so after a failure it still counts exactly
        // those to wake and join.
        for (; m_workers < m_wanted; ++m_workers) m_threads[m_workers] = std::thread(&BandWorkers::Work, this, m_workers + 1);
    } catch (const std::system_error&) {
        // The workers that started serve; the others' share goes to them and the host's thread.
    }
}

BandWorkers::~BandWorkers() {
    Finish();  // a round still open (a job that stopped mid-pass) ends before the workers
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (int i = 0; i < m_workers; ++i) m_threads[i].join();
}

void BandWorkers::TakePieces(int thread) {
    const double start = m_timing ? StatsClock() : 0;
    // Each thread overshoots once: 5 pieces on 3 threads leave the counter at 8.
    for (int k = m_next.fetch_add(1); k < m_pieces; k = m_next.fetch_add(1)) m_call(m_context, k);
    if (m_timing) m_busyTicks[thread] += StatsClock() - start;
}

void BandWorkers::BeginCalls(int pieces, PieceCall call, const void* context) {
    if (!m_started && pieces > 1) Start();
    const double start = m_timing ? StatsClock() : 0;
    // Everything is done on return here and m_open stays false, so Finish has nothing to wait for.
    if (m_workers == 0 || pieces < 2) {
        for (int k = 0; k < pieces; ++k) call(context, k);
        if (m_timing) m_busyTicks[0] += StatsClock() - start, m_sharedTicks += StatsClock() - start;
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_call = call, m_context = context, m_pieces = pieces;
        m_next = 0;
        // Counts every worker, even one that wakes too late for a piece, so none still reads these
        // fields when the next round changes them.
        m_busy = m_workers;
        ++m_round;
    }
    m_open = true;
    m_roundStart = start;
    m_wake.notify_all();
}

void BandWorkers::Finish() {
    if (!m_open) return;
    m_open = false;
    TakePieces(0);
    std::unique_lock<std::mutex> hold(m_lock);
    m_finished.wait(hold, [this] { return m_busy == 0; });
    if (m_timing) m_sharedTicks += StatsClock() - m_roundStart;
}

void BandWorkers::Work(int thread) {
    t_thread = thread;
    unsigned seen = 0;
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [&] { return m_stop || m_round != seen; });
        if (m_stop) return;
        seen = m_round;
        hold.unlock();
        TakePieces(thread);
        hold.lock();
        if (--m_busy == 0) m_finished.notify_one();
    }
}

int PiecesOfRows(int rows, int64_t rowSamples, int threads) {
    if (threads < 2 || rows < 2 || rowSamples < 1) return 1;
    const int64_t most = std::max<int64_t>(1, rows * rowSamples / kLeastPieceSamples);
    // The smallest limit wins: 8 threads and 20 rows give at most 20 pieces, not 32.
    return static_cast<int>(std::min<int64_t>({4 * threads, rows, most}));
}
