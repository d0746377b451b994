"""pyvisa-py's own time for the query the gateway benchmark times (write "Q0", read the reply),
through a running gateway: the median of many queries, in microseconds.

    build/default/bin/vxi11-gateway &          # registered with the portmapper
    /usr/bin/python3 bench/gateway/pyvisa_query.py [count]
"""
import statistics
import sys
import time

import pyvisa


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    rm = pyvisa.ResourceManager("@py")
    inst = rm.open_resource("TCPIP::127.0.0.1::gpib0,29::INSTR")
    inst.timeout = 2000
    samples = []
    for _ in range(count):
        start = time.perf_counter()
        inst.query("Q0")
        samples.append((time.perf_counter() - start) * 1e6)
    inst.close()
    rm.close()
    print("pyvisa-py query Q0: median %.1f us over %d queries" % (statistics.median(samples), count))


if __name__ == "__main__":
    main()
