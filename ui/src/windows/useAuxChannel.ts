import { useEffect, useRef } from 'react';
import { listenBus, openAuxBus, postBusMessage, type BusChannel } from './auxBus';
import { logRefusedBusMessage, readBusMessage, type BusMessage } from './busMessages';

/**
 * An auxiliary page's channel for as long as it is mounted: it listens, hands on each message that
 * fits its record, and posts the page's request once. The ref stays null without broadcast channels.
 */
export function useAuxChannel(request: BusMessage, onMessage: (message: BusMessage) => void) {
  const channel = useRef<BusChannel | null>(null);
  const handler = useRef(onMessage);
  handler.current = onMessage;
  const requestType = request.type;
  useEffect(() => {
    const opened = openAuxBus();
    channel.current = opened;
    if (opened === null) return undefined;
    const stop = listenBus(opened, (data) => {
      const message = readBusMessage(data);
      if (message !== null) handler.current(message);
      else logRefusedBusMessage(data, `${requestType.split('.')[0]} page`);
    });
    postBusMessage(opened, { type: requestType } as BusMessage);
    return () => {
      stop();
      channel.current = null;
      try {
        opened.close();
      } catch {
        // Already closed.
      }
    };
  }, [requestType]);
  return channel;
}
