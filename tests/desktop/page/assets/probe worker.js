// Answers the probe page from a module worker: twice the number it is sent.
self.onmessage = (event) => self.postMessage(event.data * 2);
