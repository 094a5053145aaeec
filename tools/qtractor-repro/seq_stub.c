// An ALSA sequencer that accepts everything, for running a host on a machine without
// /dev/snd/seq (a failing snd_seq_open ends it). Build:
//   cc -shared -fPIC -O2 -o seq_stub.so seq_stub.c
// and run the host with LD_PRELOAD=./seq_stub.so.
#include <errno.h>
#include <string.h>

typedef struct snd_seq snd_seq_t;
struct snd_seq
{
    int unused;
};
static struct snd_seq handle;

int snd_seq_open (snd_seq_t** seq, const char* name, int streams, int mode)
{
    (void) name, (void) streams, (void) mode;
    *seq = &handle;
    return 0;
}

#define ACCEPT(fn)                                                                                                     \
    int fn (snd_seq_t* seq)                                                                                            \
    {                                                                                                                  \
        (void) seq;                                                                                                    \
        return 0;                                                                                                      \
    }
#define ACCEPT_ARGS(fn)                                                                                                \
    int fn (snd_seq_t* seq, ...)                                                                                       \
    {                                                                                                                  \
        (void) seq;                                                                                                    \
        return 0;                                                                                                      \
    }

ACCEPT (snd_seq_close)
ACCEPT (snd_seq_drain_output)
ACCEPT (snd_seq_drop_input)
ACCEPT (snd_seq_drop_output)
ACCEPT (snd_seq_alloc_queue)
ACCEPT_ARGS (snd_seq_set_client_name)
ACCEPT_ARGS (snd_seq_delete_simple_port)
ACCEPT_ARGS (snd_seq_free_queue)
ACCEPT_ARGS (snd_seq_control_queue)
ACCEPT_ARGS (snd_seq_event_output)
ACCEPT_ARGS (snd_seq_event_output_direct)
ACCEPT_ARGS (snd_seq_get_any_client_info)
ACCEPT_ARGS (snd_seq_get_any_port_info)
ACCEPT_ARGS (snd_seq_get_port_info)
ACCEPT_ARGS (snd_seq_set_port_info)
ACCEPT_ARGS (snd_seq_get_queue_status)
ACCEPT_ARGS (snd_seq_get_queue_tempo)
ACCEPT_ARGS (snd_seq_set_queue_tempo)
ACCEPT_ARGS (snd_seq_set_queue_timer)
ACCEPT_ARGS (snd_seq_subscribe_port)
ACCEPT_ARGS (snd_seq_unsubscribe_port)
ACCEPT_ARGS (snd_seq_remove_events)
ACCEPT_ARGS (snd_seq_event_input_pending)
ACCEPT_ARGS (snd_seq_poll_descriptors_count)
ACCEPT_ARGS (snd_seq_poll_descriptors)

int snd_seq_client_id (snd_seq_t* seq)
{
    (void) seq;
    return 128;
}

int snd_seq_create_simple_port (snd_seq_t* seq, const char* name, unsigned int caps, unsigned int type)
{
    (void) seq, (void) name, (void) caps, (void) type;
    return 0;
}

// Nothing to list and nothing arrives.
int snd_seq_query_next_client (snd_seq_t* seq, void* info)
{
    (void) seq, (void) info;
    return -ENOENT;
}

int snd_seq_query_next_port (snd_seq_t* seq, void* info)
{
    (void) seq, (void) info;
    return -ENOENT;
}

int snd_seq_query_port_subscribers (snd_seq_t* seq, void* subs)
{
    (void) seq, (void) subs;
    return -ENOENT;
}

int snd_seq_event_input (snd_seq_t* seq, void** event)
{
    (void) seq;
    *event = 0;
    return -EAGAIN;
}
